// The 10-byte extended floating-point format that stored real numbers take.

#pragma once

#include <QtGlobal>

namespace hx {

// The 10-byte x87 double-extended format, little-endian: bytes 0-7 the 64-bit
// significand with its explicit leading bit, bytes 8-9 the sign and the 15-bit
// exponent biased by 16383.
constexpr int ExtendedSize = 10;

void EncodeExtended(long double Value, quint8 *Bytes);
long double DecodeExtended(const quint8 *Bytes);

// The same conversions by arithmetic alone, for targets whose long double is
// not the x87 format; the functions above use them there.
void EncodeExtendedPortable(long double Value, quint8 *Bytes);
long double DecodeExtendedPortable(const quint8 *Bytes);

} // namespace hx
