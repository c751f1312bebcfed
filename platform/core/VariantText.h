// Variants as text: which ones are arrays, and the text form every other kind takes.

#pragma once

#include <QString>
#include <QVariant>

namespace hx {

// A variant array: a QVariant holding a QVariantList or a QStringList.
bool IsVariantArray(const QVariant &Value);

// The text form of a variant, as the system's own text conversions read it
// back: "True" and "False" for Booleans, the date-time text format for dates
// and times, decimal digits for every integer type; QVariant::toString() for
// the other values that convert to QString; the empty text for an invalid
// (unassigned) variant. Anything else raises EConvertError.
QString VariantToText(const QVariant &Value);

} // namespace hx
