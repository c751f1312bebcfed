#pragma once

#include <QString>
#include <QVariant>

namespace hx {

// A variant array: a QVariant holding a QVariantList or a QStringList.
bool IsVariantArray(const QVariant &Value);

// The text form of a variant: QVariant::toString() where the value converts to
// QString, the empty text for an invalid (unassigned) variant; anything else
// raises EConvertError.
QString VariantToText(const QVariant &Value);

} // namespace hx
