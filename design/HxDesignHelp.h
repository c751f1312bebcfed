// Context help of the editors' dialogs: each control's topic number and how its pop-up shows.

#pragma once

#include "HxDesignGlobal.h"

#include <functional>
#include <QPoint>
#include <QString>

class QObject;
class QWidget;

namespace HxSetting {

// Context help of the editors' dialogs: each control carries a help context
// number, and the pop-up text of a number comes from one table.

// The help file the context numbers belong to.
inline constexpr const char *HelpFileName = "hxsetted.hlp";

// The pop-up text of Context; empty for a number the table does not hold.
HXSETDESIGN_EXPORT QString HelpText(int Context);

// The help context of a control (0 when it has none) and its setter.
HXSETDESIGN_EXPORT int HelpContext(const QWidget *Control);
HXSETDESIGN_EXPORT void SetHelpContext(QWidget *Control, int Context);

// The first non-zero help context of Control and its parents; 0 when none.
HXSETDESIGN_EXPORT int FindHelpContext(const QWidget *Control);

// Shows the pop-up of Context at Position (global coordinates), owned by Owner.
// By default a What's This pop-up with HelpText(Context).
using THxHelpPopup = std::function<void(int Context, const QPoint &Position, QWidget *Owner)>;
HXSETDESIGN_EXPORT void ShowHelpPopup(int Context, const QPoint &Position, QWidget *Owner);
// Installs Popup (an empty one restores the default); returns the previous one.
HXSETDESIGN_EXPORT THxHelpPopup SetHelpPopup(THxHelpPopup Popup);

// Connects a dialog's help requests: What's This events of its controls (the
// title-bar help button), F1 and Shift+F1 on the focused control, and the pop-up
// menu items that call WhatsThisUnderMouse.
class HXSETDESIGN_EXPORT THxDialogHelp
{
public:
    explicit THxDialogHelp(QWidget *Dialog);
    ~THxDialogHelp();
    THxDialogHelp(const THxDialogHelp &) = delete;
    THxDialogHelp &operator=(const THxDialogHelp &) = delete;

    // The help message: climbs from Control to the first non-zero context and
    // shows it; nothing when there is none.
    void DoHelp(QWidget *Control, const QPoint &Position);
    // The "What's This?" items: the control under the mouse pointer, disabled
    // ones included.
    void OnWhatsThis();

private:
    class Filter;
    QWidget *FDialog;
    Filter *FFilter;
};

} // namespace HxSetting
