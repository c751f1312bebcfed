/*
 * Pins down how numbers and dates turn into bytes and text and back. Extended values go through a
 * native and a portable encoder that must agree byte for byte, dates through a day count with the
 * time as its fraction, and floats through text that must read back as the same value. The float
 * cases need a long double in the 80-bit format, as values such as 1e4000L do not fit a double.
 */
#include "core/DateTime.h"
#include "core/Extended.h"
#include "core/FloatText.h"
#include "hx/ConvertError.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

namespace {

QByteArray Encoded(long double value, bool portable)
{
    quint8 bytes[hx::ExtendedSize];
    portable ? hx::EncodeExtendedPortable(value, bytes) : hx::EncodeExtended(value, bytes);
    return QByteArray(reinterpret_cast<const char *>(bytes), hx::ExtendedSize);
}

} // namespace

// The significand comes first, low byte first, with its top bit set for 1.0. Sign and exponent
// follow: 16383 is 0x3fff, stored as ff 3f; for -2.0 the exponent 0x4000 plus the sign bit 0x8000
// gives 0xc000, stored as 00 c0.
TEST(Extended, OneIsTheX87Pattern)
{
    EXPECT_EQ(Encoded(1.0L, false).toHex(' '), "00 00 00 00 00 00 00 80 ff 3f");
    EXPECT_EQ(Encoded(1.0L, true).toHex(' '), "00 00 00 00 00 00 00 80 ff 3f");
    EXPECT_EQ(Encoded(-2.0L, true).toHex(' '), "00 00 00 00 00 00 00 80 00 c0");
}

TEST(Extended, PortablePathMatchesNativeAndRoundTrips)
{
    const long double values[] = {0.0L,
                                  -0.0L,
                                  0.1L,
                                  -12345.678L,
                                  1e300L,
                                  1e-300L,
                                  1e4000L,
                                  std::numeric_limits<long double>::denorm_min(),
                                  std::numeric_limits<long double>::min() / 3,
                                  std::numeric_limits<long double>::max(),
                                  std::numeric_limits<long double>::infinity(),
                                  -std::numeric_limits<long double>::infinity()};
    for (long double v : values) {
        // Comparing bytes also tells -0.0 from 0.0, which the value comparisons below treat as
        // equal.
        EXPECT_EQ(Encoded(v, true), Encoded(v, false)) << double(v);
        const QByteArray bytes = Encoded(v, false);
        const auto *raw = reinterpret_cast<const quint8 *>(bytes.constData());
        EXPECT_EQ(hx::DecodeExtendedPortable(raw), v);
        EXPECT_EQ(hx::DecodeExtended(raw), v);
    }
    // A NaN is unequal even to itself, so it is kept out of the table and tested with isnan.
    const QByteArray nan = Encoded(std::numeric_limits<long double>::quiet_NaN(), true);
    EXPECT_TRUE(
        std::isnan(hx::DecodeExtendedPortable(reinterpret_cast<const quint8 *>(nan.data()))));
}

TEST(DateTimeNumber, EpochAndFractions)
{
    EXPECT_EQ(hx::DateToNumber(QDate(1899, 12, 30)), 0.0);
    EXPECT_EQ(hx::DateToNumber(QDate(2000, 1, 1)), 36526.0);
    // The whole part is cut toward zero and the fraction counts forward from midnight whatever the
    // sign: -1.25 is day -1, 29 December, at 06:00, not 18:00 on the day before.
    EXPECT_EQ(hx::NumberToDate(-1.25), QDate(1899, 12, 29));
    EXPECT_EQ(hx::NumberToTime(-1.25), QTime(6, 0));
    const QDateTime noon(QDate(2024, 2, 29), QTime(12, 0), Qt::LocalTime);
    EXPECT_EQ(hx::DateTimeToNumber(noon), 45351.5);
    EXPECT_EQ(hx::NumberToDateTime(45351.5), noon);
}

TEST(DateTimeText, WritesOneFormAndReadsItBack)
{
    EXPECT_EQ(hx::DateTimeToText(45351.5), "2024-02-29 12:00:00");
    // A whole number is midnight and is written without a time.
    EXPECT_EQ(hx::DateTimeToText(36526.0), "2000-01-01");
    // Texts are compared, not numbers: a second pass must change nothing, but the number need not
    // come back to its last digit.
    for (double number : {45351.5, 36526.0, -1.25, 0.75, 45351.123456})
        EXPECT_EQ(hx::DateTimeToText(hx::TextToDateTime(hx::DateTimeToText(number))),
                  hx::DateTimeToText(number));
    // A time alone falls on day 0, so noon is 0.5.
    EXPECT_EQ(hx::TextToDateTime("12:00"), 0.5);
    EXPECT_EQ(hx::TextToDateTime("9999-12-31"), 2958465.0);
    EXPECT_EQ(hx::TextToDateTime("0001-01-01"), -693593.0);
    EXPECT_EQ(hx::DateTimeToText(1e300), "1899-12-30") << "no calendar date";
    // Blanks around the text are ignored; six hours are 0.25 of a day, and half a second is 500 of
    // its 86400000 milliseconds.
    EXPECT_EQ(hx::TextToDateTime(" 2000-01-01 06:00:00.5 "), 36526.0 + 0.25 + 500.0 / 86400000);
    for (const char *bad : {"", "tomorrow", "2024-02-30", "25:00", "2024-02-29 12"})
        EXPECT_THROW(hx::TextToDateTime(bad), hx::EConvertError) << bad;
}

TEST(FloatText, IsLocaleIndependentAndRoundTrips)
{
    // German writes a decimal comma, so a conversion that followed the default locale would give
    // "12,5" here.
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(hx::FloatToText(12.5L), "12.5");
    EXPECT_EQ(hx::FloatToText(0.1), "0.1");
    for (long double v : {0.1L, 1.0L / 3, -2.5e-300L, 1e4000L, 123456789.0L}) {
        long double back = 0;
        ASSERT_TRUE(hx::TextToFloat(hx::FloatToText(v).toLatin1(), back)) << double(v);
        EXPECT_EQ(back, v);
    }
    // The default locale is shared by the whole process, so later tests must not inherit the
    // German one.
    QLocale::setDefault(QLocale::c());
}

// A widened double and the extended value nearest the same digits are two
// values: each is written with a text of its own and reads back as itself.
TEST(FloatText, DoublesAndTheirNearestExtendedValuesStayApart)
{
    // The short text belongs to the double: "0.1" reads as the widened double 0.1, so 0.1L needs
    // more digits to stay distinct.
    const struct
    {
        long double value;
        const char *text;
    } cases[] = {
        {static_cast<long double>(0.1), "0.1"},
        {0.1L, "0.100000000000000000001"},
        {static_cast<long double>(12.9), "12.9"},
        {static_cast<long double>(1e-310), "1e-310"}, // a denormal double
        {static_cast<long double>(-2.5e-300), "-2.5e-300"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(hx::FloatToText(c.value), c.text);
        long double back = 0;
        ASSERT_TRUE(hx::TextToFloat(c.text, back)) << c.text;
        EXPECT_EQ(back, c.value) << c.text;
    }
}

// Every value of the 80-bit format, the ones beyond the numbers included,
// reads back from its text as the same value.
TEST(FloatText, EveryExtendedValueRoundTrips)
{
    using Limits = std::numeric_limits<long double>;
    std::vector<long double> values = {0.0L,
                                       -0.0L,
                                       Limits::denorm_min(),
                                       -Limits::denorm_min(),
                                       Limits::min(),
                                       Limits::min() - Limits::denorm_min(), // largest denormal
                                       Limits::min() / 3,
                                       Limits::max(),
                                       -Limits::max(),
                                       Limits::infinity(),
                                       -Limits::infinity()};
    // Random bit patterns over every exponent, denormals (exponent 0) among them.
    std::mt19937_64 random(5);
    // The generator has a fixed seed, so each run tests the same values. Every round adds two: the
    // decoded pattern and that value narrowed to a double.
    for (int i = 0; i < 4000; ++i) {
        quint8 bytes[hx::ExtendedSize];
        const quint64 significand = random();
        const quint16 exponent = quint16(random() % 0x7FFF); // 0x7FFF: infinities and NaNs
        // The format stores the leading bit of the significand openly: it must be set for a normal
        // number and clear for a denormal, or the pattern would not be the usual encoding of its
        // value.
        const quint64 bits =
            exponent == 0 ? significand & ~(quint64(1) << 63) : significand | (quint64(1) << 63);
        for (int b = 0; b < 8; ++b)
            bytes[b] = quint8(bits >> (8 * b));
        // The sign is bit 15 above the 15 exponent bits: exponent 0x3fff with the sign set is
        // 0xbfff, stored as ff bf.
        const quint16 signAndExponent = quint16(exponent | ((random() & 1) << 15));
        bytes[8] = quint8(signAndExponent);
        bytes[9] = quint8(signAndExponent >> 8);
        values.push_back(hx::DecodeExtended(bytes));
        // Values outside the range of a double become infinities or zeros here.
        values.push_back(static_cast<long double>(double(values.back()))); // its double
    }
    for (long double v : values) {
        const QByteArray text = hx::FloatToText(v).toLatin1();
        long double back = 0;
        ASSERT_TRUE(hx::TextToFloat(text, back)) << text.constData();
        // Needed for zeros, since -0.0 == 0.0 would hide a lost sign.
        EXPECT_EQ(std::signbit(back), std::signbit(v)) << text.constData();
        EXPECT_EQ(back, v) << text.constData();
    }
    for (long double nan : {Limits::quiet_NaN(), -Limits::quiet_NaN()}) {
        long double back = 0;
        ASSERT_TRUE(hx::TextToFloat(hx::FloatToText(nan).toLatin1(), back));
        EXPECT_TRUE(std::isnan(back));
    }
    // Case, a sign and surrounding blanks do not matter for the special names; only acceptance is
    // checked here.
    for (const char *text : {"INF", " -Infinity ", "+inf", "NaN"}) {
        long double back = 0;
        EXPECT_TRUE(hx::TextToFloat(text, back)) << text;
    }
}

TEST(FloatText, AcceptsPlainDecimalsOnly)
{
    // Numbers too large or too small for the format are refused rather than turned into infinity
    // or zero. The expected 12.9 is a double on purpose, as that is what its short text reads as.
    const struct
    {
        const char *text;
        bool ok;
        long double value;
    } cases[] = {{"12.9", true, 12.9}, {" -12.9 ", true, -12.9}, {"+3", true, 3},
                 {".5", true, 0.5L},   {"5.", true, 5},          {"1e3", true, 1000},
                 {"1,5", false, 0},    {"", false, 0},           {"abc", false, 0},
                 {"0x10", false, 0},   {"1e", false, 0},         {"1e99999", false, 0},
                 {"--1", false, 0},    {"1e-99999", false, 0},   {"infx", false, 0}};
    for (const auto &c : cases) {
        // -7 marks the output as untouched: a refused text must leave the caller's variable as it
        // was.
        long double value = -7;
        EXPECT_EQ(hx::TextToFloat(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : -7) << c.text;
    }
}
