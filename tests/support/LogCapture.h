#pragma once

#include <cstring>
#include <QLoggingCategory>
#include <QStringList>

// What reaches Qt's message handler while one lives: the messages of one
// logging category (all categories when none is given) of at least a type.
class LogCapture
{
public:
    explicit LogCapture(const char *Category = nullptr, QtMsgType Least = QtDebugMsg)
        : FCategory(Category), FLeast(Least), FPrevious(qInstallMessageHandler(Record))
    {
        Current = this;
    }
    ~LogCapture()
    {
        qInstallMessageHandler(FPrevious);
        Current = nullptr;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // Each message as "category | text".
    QStringList Lines;
    // Each message's text alone.
    QStringList Messages;

private:
    // Qt's message types are not ordered by weight: QtInfoMsg comes last.
    static int Weight(QtMsgType Type)
    {
        switch (Type) {
        case QtDebugMsg:
            return 0;
        case QtInfoMsg:
            return 1;
        case QtWarningMsg:
            return 2;
        case QtCriticalMsg:
            return 3;
        case QtFatalMsg:
            return 4;
        }
        return 0;
    }
    static void Record(QtMsgType Type, const QMessageLogContext &Context, const QString &Text)
    {
        LogCapture *log = Current;
        if (!log || Weight(Type) < Weight(log->FLeast))
            return;
        const char *category = Context.category ? Context.category : "default";
        if (log->FCategory && std::strcmp(category, log->FCategory) != 0)
            return;
        log->Lines.append(QString::fromLatin1(category) + " | " + Text);
        log->Messages.append(Text);
    }

    static inline LogCapture *Current = nullptr;
    const char *FCategory;
    QtMsgType FLeast;
    QtMessageHandler FPrevious;
};
