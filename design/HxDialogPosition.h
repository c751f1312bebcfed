#pragma once

#include <QString>

class QWidget;

namespace HxSetting {

// A dialog's remembered place under the current user's registry root: the
// values "Left" and "Top" (32-bit integers) and, where a page is given,
// "Page" (a string).
inline constexpr const char *EditorPositionKey = "SOFTWARE\\Corvandel\\HxSetting\\Editor";
inline constexpr const char *QuickEditorPositionKey = "SOFTWARE\\Corvandel\\HxSetting\\QEditor";

// Opens Key, creating it when missing, and writes the values. Nothing is saved
// when the key cannot be opened; no error is reported.
void SaveDialogPosition(const QString &Key, const QWidget *Dialog, const QString *Page);

// Nothing unless Key exists. Moves Dialog's left and top edges to the values
// that exist with the integer type, and gives the "Page" text when it exists
// as a string (true then). Values of another type are ignored; no error is
// reported.
bool RestoreDialogPosition(const QString &Key, QWidget *Dialog, QString *Page);

} // namespace HxSetting
