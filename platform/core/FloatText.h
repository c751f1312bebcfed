// Real numbers as locale-independent text that reads back as the same value.

#pragma once

#include <QByteArray>
#include <QString>

namespace hx {

// Locale-independent number texts: "." is the decimal separator whatever the
// user's locale says, and a value written as text reads back as the same value.

// The shortest text that reads back as Value; a value that is exactly a double
// is written as that double's shortest text ("0.1", not its extended digits).
QString FloatToText(long double Value);

// Accepts optional blanks, an optional sign, digits with an optional "." part
// and an optional exponent, and optional blanks; or "inf", "infinity" and
// "nan" with an optional sign. A double's shortest text ("0.1") reads as that
// double, any other text as the extended value nearest it. Denormal values
// are taken; a text that
// overflows, or underflows to 0, is not. No hexadecimal. Returns false,
// leaving Value alone, for anything else.
bool TextToFloat(const QByteArray &Text, long double &Value);

} // namespace hx
