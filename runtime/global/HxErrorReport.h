// Errors that arise inside event delivery: handed to one handler instead of raised.

#pragma once

#include "HxSettingGlobal.h"

#include <exception>
#include <functional>
#include <QString>

class QObject;

namespace HxSetting {

/// Errors that arise inside Qt's event delivery (a close hook, the application's
/// quit hook, a menu click, a form-file list read by uic) cannot propagate: an
/// exception through the event loop ends the program. Such errors are caught
/// where they arise and handed to one process-wide handler, which the
/// application may take over (the demo shows them in a message box). Without a
/// handler they are logged as critical messages of the category "hx.settings".
///
/// Sender is the component whose operation failed; Message is the error's text.
using THxErrorHandler = std::function<void(QObject *Sender, const QString &Message)>;

/// Installs Handler and returns the previous one; an empty handler restores the
/// logging fallback.
HXSETTING_EXPORT THxErrorHandler SetErrorHandler(THxErrorHandler Handler);

/// Hands Message, an error of Sender that cannot be raised, to the error
/// handler (or the "hx.settings" log without one).
HXSETTING_EXPORT void ReportError(QObject *Sender, const QString &Message);
/// The message of E (hx::Exception's own text, what() otherwise).
HXSETTING_EXPORT void ReportError(QObject *Sender, const std::exception &E);
/// The text of E as ReportError() reports it.
HXSETTING_EXPORT QString ErrorMessage(const std::exception &E);

/// Runs Call, reporting any error it raises as Sender's instead of letting it
/// unwind into Qt's event delivery; true when Call ran to its end. For the
/// library's event hooks and for handlers of the components' signals, which
/// must not let an exception escape.
template <typename Call> bool RunGuarded(QObject *Sender, Call &&Function)
{
    try {
        Function();
        return true;
    } catch (const std::exception &error) {
        ReportError(Sender, error);
    } catch (...) {
        ReportError(Sender, QStringLiteral("Unknown error"));
    }
    return false;
}

} // namespace HxSetting
