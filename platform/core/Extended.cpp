// Encoding and decoding 10-byte extended floats, natively where the machine has them.

#include "core/Extended.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace hx {

namespace {

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
// The mantissa test leaves out x86 builds whose long double has another format than x87.
constexpr bool NativeX87 = true;
#else
constexpr bool NativeX87 = false;
#endif

constexpr int ExponentBias = 16383;
constexpr int MaxExponent = 0x7FFF;

void Store(quint64 Significand, quint16 SignAndExponent, quint8 *Bytes)
{
    for (int i = 0; i < 8; ++i)
        Bytes[i] = quint8(Significand >> (8 * i));
    Bytes[8] = quint8(SignAndExponent);
    Bytes[9] = quint8(SignAndExponent >> 8);
}

} // namespace

void EncodeExtendedPortable(long double Value, quint8 *Bytes)
{
    // signbit, unlike a comparison with 0, also sees the sign of -0.0 and of a NaN.
    const quint16 sign = std::signbit(Value) ? 0x8000 : 0;
    if (std::isnan(Value)) {
        Store(0xC000000000000000ULL, sign | MaxExponent, Bytes);
        return;
    }
    if (std::isinf(Value)) {
        Store(0x8000000000000000ULL, sign | MaxExponent, Bytes);
        return;
    }
    if (Value == 0) {
        Store(0, sign, Bytes);
        return;
    }
    int exponent = 0;
    // |Value| = fraction * 2^exponent with fraction in [0.5, 1).
    const long double fraction = std::frexp(std::fabs(Value), &exponent);
    // The format's significand lies in [1, 2), twice the fraction, hence the - 1. For 1.0,
    // fraction 0.5 and exponent 1 give 16383, and 0.5 * 2^64 sets just the top bit.
    int biased = exponent - 1 + ExponentBias;
    int shift = 64;
    if (biased <= 0) {
        // Too small for a normal number: a denormal with exponent field 0.
        shift += biased - 1;
        biased = 0;
    }
    if (biased >= MaxExponent) {
        Store(0x8000000000000000ULL, sign | MaxExponent, Bytes);
        return;
    }
    // The fraction is below 1 and shift at most 64, so the result fits 64 bits. Denormals lose low
    // bits as shift falls: a computed exponent field of 0 gives 63, -62 gives 1, and from -63 down
    // the result is zero.
    const long double scaled = shift > 0 ? std::ldexp(fraction, shift) : 0.0L;
    Store(quint64(scaled), sign | quint16(biased), Bytes);
}

long double DecodeExtendedPortable(const quint8 *Bytes)
{
    quint64 significand = 0;
    for (int i = 7; i >= 0; --i)
        significand = (significand << 8) | Bytes[i];
    const quint16 signAndExponent = quint16(Bytes[8] | (Bytes[9] << 8));
    const bool negative = signAndExponent & 0x8000;
    const int biased = signAndExponent & MaxExponent;
    long double value;
    if (biased == MaxExponent) {
        // The shift drops the explicit leading bit, so just the 63 bits below it tell infinity
        // from NaN.
        value = (significand << 1) == 0 ? std::numeric_limits<long double>::infinity()
                                        : std::numeric_limits<long double>::quiet_NaN();
    } else {
        // The significand is taken as an integer, hence the 63: for 1.0 it is 2^63 times 2^-63.
        // Field 0 has the scale of field 1, matching the encoder's shift for denormals.
        const int exponent = (biased == 0 ? 1 : biased) - ExponentBias - 63;
        value = std::ldexp(static_cast<long double>(significand), exponent);
    }
    return negative ? -value : value;
}

void EncodeExtended(long double Value, quint8 *Bytes)
{
    // The native copy takes the ten value bytes and leaves out the padding that fills up the long
    // double.
    if constexpr (NativeX87)
        std::memcpy(Bytes, &Value, ExtendedSize);
    else
        EncodeExtendedPortable(Value, Bytes);
}

long double DecodeExtended(const quint8 *Bytes)
{
    if constexpr (NativeX87) {
        long double value = 0;
        std::memcpy(&value, Bytes, ExtendedSize);
        return value;
    }
    return DecodeExtendedPortable(Bytes);
}

} // namespace hx
