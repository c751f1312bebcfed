// Where the editors' dialogs open: the place and page they were closed at, kept in the registry.

#pragma once

#include <optional>
#include <QDialog>
#include <QString>

namespace HxSetting {

/// @{
/// A dialog's remembered place under the current user's registry root: the
/// values "Left" and "Top" (32-bit integers) and, where a page is given,
/// "Page" (a string). The property manager's key, then the quick selection's.
inline constexpr const char *EditorPositionKey = "SOFTWARE\\Corvandel\\HxSetting\\Editor";
inline constexpr const char *QuickEditorPositionKey = "SOFTWARE\\Corvandel\\HxSetting\\QEditor";
/// @}

/// Opens Key, creating it when missing, and writes the values. Nothing is saved
/// when the key cannot be opened; no error is reported.
void SaveDialogPosition(const QString &Key, const QWidget *Dialog, const QString *Page);

/// What a dialog finds under its key; values of another type than the ones
/// above count as missing.
struct THxRememberedPlace
{
    std::optional<int> Left;     ///< The remembered left edge, if any.
    std::optional<int> Top;      ///< The remembered top edge, if any.
    std::optional<QString> Page; ///< The remembered page's name, if any.

    /// With both edges known the dialog is placed before it is shown, so that
    /// it appears there; with one, that edge is set once the system has placed
    /// the dialog.
    void PlaceBeforeShow(QWidget *Dialog) const;
    /// Sets the one known edge of a shown Dialog; nothing when both or
    /// neither are known.
    void PlaceAfterShow(QWidget *Dialog) const;
};

/// Nothing unless Key exists; no error is reported.
THxRememberedPlace RestoreDialogPosition(const QString &Key);

/// The dialogs' setVisible(): when Dialog is about to appear, BeforeShow (the
/// dialog's FormShow, which restores Place, and its fitting) runs before the
/// window exists, so that the remembered place is taken instead of the
/// system's default one; what only a shown window can take is set after.
template <typename Prepare>
void SetVisibleAtRememberedPlace(QDialog *Dialog, bool Visible, const THxRememberedPlace &Place,
                                 Prepare &&BeforeShow)
{
    const bool showing = Visible && !Dialog->isVisible();
    if (showing)
        BeforeShow();
    Dialog->QDialog::setVisible(Visible);
    if (showing)
        Place.PlaceAfterShow(Dialog);
}

} // namespace HxSetting
