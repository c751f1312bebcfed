// The text form of a variant, as the library's own conversions read it back.

#include "core/VariantText.h"

#include "core/DateTime.h"
#include "hx/ConvertError.h"

namespace hx {

bool IsVariantArray(const QVariant &Value)
{
    const int id = Value.metaType().id();
    return id == QMetaType::QVariantList || id == QMetaType::QStringList;
}

QString VariantToText(const QVariant &Value)
{
    if (!Value.isValid())
        return QString();
    if (IsVariantArray(Value) || !Value.canConvert<QString>())
        throw EConvertError(
            QStringLiteral("Could not convert variant of type (%1) into type (String)")
                .arg(QLatin1String(Value.typeName())));
    // The forms the system's own conversions read back: Qt's would give
    // "true", ISO dates with a "T" and characters for small integers.
    switch (Value.metaType().id()) {
    case QMetaType::Bool:
        return Value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDateTime: {
        const QDateTime dateTime = Value.toDateTime();
        return dateTime.isValid() ? DateTimeToText(DateTimeToNumber(dateTime)) : QString();
    }
    case QMetaType::QDate: {
        const QDate date = Value.toDate();
        return date.isValid() ? DateTimeToText(DateToNumber(date)) : QString();
    }
    case QMetaType::QTime: {
        const QTime time = Value.toTime();
        return time.isValid() ? time.toString(time.msec() ? u"hh:mm:ss.zzz" : u"hh:mm:ss")
                              : QString();
    }
    case QMetaType::SChar:
    case QMetaType::UChar:
        return QString::number(Value.toInt());
    default:
        return Value.toString();
    }
}

} // namespace hx
