#include "core/VariantText.h"

#include "core/ConvertError.h"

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
    return Value.toString();
}

} // namespace hx
