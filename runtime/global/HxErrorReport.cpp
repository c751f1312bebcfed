// The process-wide handler of errors that cannot be raised, and the log when there is none.

#include "HxErrorReport.h"

#include "hx/Exception.h"
#include "HxSettingLogging_p.h"

#include <QDebug>
#include <QObject>

namespace HxSetting {

// Sends each reported error to one process-wide handler, or to the log while that handler is
// empty. An exception is first reduced to its text and then takes the path of a plain message.
Q_LOGGING_CATEGORY(lcHxSettings, "hx.settings")

namespace {
THxErrorHandler &Handler()
{
    // Built at the first call, so a handler can be installed even during static initialisation.
    static THxErrorHandler handler;
    return handler;
}
} // namespace

THxErrorHandler SetErrorHandler(THxErrorHandler Handler_)
{
    THxErrorHandler previous = std::move(Handler());
    Handler() = std::move(Handler_);
    return previous;
}

void ReportError(QObject *Sender, const QString &Message)
{
    if (const THxErrorHandler &handler = Handler()) {
        handler(Sender, Message);
        return;
    }
    // Sender may be null; a sender named "Main" gives "Main: " before the message, an unnamed one
    // nothing.
    const QString name = Sender ? Sender->objectName() : QString();
    qCCritical(lcHxSettings).noquote()
        << (name.isEmpty() ? Message : name + QStringLiteral(": ") + Message);
}

QString ErrorMessage(const std::exception &E)
{
    if (const auto *hxError = dynamic_cast<const hx::Exception *>(&E))
        return hxError->message();
    return QString::fromUtf8(E.what());
}

void ReportError(QObject *Sender, const std::exception &E)
{
    ReportError(Sender, ErrorMessage(E));
}

} // namespace HxSetting
