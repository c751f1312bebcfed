// Number texts that read back as the same value, whatever the user's locale.

#include "core/FloatText.h"

#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>
#include <string_view>

namespace hx {

namespace {

bool IsSpace(char C)
{
    return C == ' ' || (C >= '\t' && C <= '\r');
}

bool IsDigit(char C)
{
    return C >= '0' && C <= '9';
}

// The part of Text that is a plain decimal number, or false.
bool NumberSpan(const QByteArray &Text, qsizetype &Begin, qsizetype &End)
{
    qsizetype i = 0;
    const qsizetype n = Text.size();
    while (i < n && IsSpace(Text.at(i)))
        ++i;
    Begin = i;
    if (i < n && (Text.at(i) == '+' || Text.at(i) == '-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && IsDigit(Text.at(i)))
        ++i, ++digits;
    if (i < n && Text.at(i) == '.') {
        ++i;
        while (i < n && IsDigit(Text.at(i)))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < n && (Text.at(i) == 'e' || Text.at(i) == 'E')) {
        ++i;
        if (i < n && (Text.at(i) == '+' || Text.at(i) == '-'))
            ++i;
        qsizetype exponentDigits = 0;
        while (i < n && IsDigit(Text.at(i)))
            ++i, ++exponentDigits;
        if (exponentDigits == 0)
            return false;
    }
    End = i;
    while (i < n && IsSpace(Text.at(i)))
        ++i;
    return i == n;
}

// "inf", "infinity" or "nan" in any letter case, with an optional sign and
// blanks around, as FloatToText writes the values that are no numbers.
bool SpecialValue(const QByteArray &Text, long double &Value)
{
    QByteArray word = Text.trimmed().toLower();
    const bool negative = word.startsWith('-');
    if (negative || word.startsWith('+'))
        word.remove(0, 1);
    if (word == "inf" || word == "infinity")
        Value = negative ? -HUGE_VALL : HUGE_VALL;
    else if (word == "nan")
        Value = negative ? -std::numeric_limits<long double>::quiet_NaN()
                         : std::numeric_limits<long double>::quiet_NaN();
    else
        return false;
    return true;
}

// from_chars refuses a denormal result as out of range; strtold in the C
// locale gives it, and says whether it is one or the text underflows to 0.
bool ParseDenormal(const char *First, const char *Last, long double &Value)
{
    static const locale_t CLocale = ::newlocale(LC_ALL_MASK, "C", locale_t(0));
    const std::string text(First, Last);
    char *end = nullptr;
    const long double parsed = ::strtold_l(text.c_str(), &end, CLocale);
    if (end != text.c_str() + text.size() || parsed == 0 || !std::isfinite(parsed) ||
        std::fabs(parsed) >= LDBL_MIN)
        return false;
    Value = parsed;
    return true;
}

// Whether [First, Last) is the shortest text of a double, which TextToFloat
// reads as that double. Doubles are written so; reading them back as the
// extended value nearest their digits would not give the stored value.
bool ReadsAsDouble(const char *First, const char *Last, double &Value)
{
    static const locale_t CLocale = ::newlocale(LC_ALL_MASK, "C", locale_t(0));
    const std::string text(First, Last);
    char *end = nullptr;
    const double parsed = ::strtod_l(text.c_str(), &end, CLocale);
    if (end != text.c_str() + text.size() || !std::isfinite(parsed))
        return false;
    char shortest[64];
    const std::to_chars_result result = std::to_chars(shortest, shortest + sizeof shortest, parsed);
    if (std::string_view(shortest, result.ptr - shortest) != text)
        return false;
    Value = parsed;
    return true;
}

} // namespace

QString FloatToText(long double Value)
{
    char buffer[64];
    char *const bufferEnd = buffer + sizeof buffer;
    const double narrow = double(Value);
    if (!std::isfinite(Value) || static_cast<long double>(narrow) == Value)
        return QString::fromLatin1(buffer,
                                   (std::isfinite(Value) ? std::to_chars(buffer, bufferEnd, narrow)
                                                         : std::to_chars(buffer, bufferEnd, Value))
                                           .ptr -
                                       buffer);
    // The shortest text of an extended value may be a double's shortest text
    // ("0.1" for the extended value nearest 0.1), which reads back as that
    // double: take more digits until the text is the value's alone.
    double ignored = 0;
    char *end = std::to_chars(buffer, bufferEnd, Value).ptr;
    for (int precision = 18; precision <= 21 && ReadsAsDouble(buffer, end, ignored); ++precision)
        end = std::to_chars(buffer, bufferEnd, Value, std::chars_format::general, precision).ptr;
    if (ReadsAsDouble(buffer, end, ignored))
        end = std::to_chars(buffer, bufferEnd, Value, std::chars_format::scientific, 20).ptr;
    return QString::fromLatin1(buffer, end - buffer);
}

bool TextToFloat(const QByteArray &Text, long double &Value)
{
    qsizetype begin = 0, end = 0;
    if (!NumberSpan(Text, begin, end))
        return SpecialValue(Text, Value);
    const char *first = Text.constData() + begin;
    const char *last = Text.constData() + end;
    // from_chars takes no plus sign.
    if (*first == '+')
        ++first;
    long double parsed = 0;
    const std::from_chars_result result = std::from_chars(first, last, parsed);
    if (result.ec == std::errc::result_out_of_range && result.ptr == last)
        return ParseDenormal(first, last, Value);
    // Out of range otherwise (overflow, or underflow to 0) is no number.
    if (result.ec != std::errc() || result.ptr != last)
        return false;
    double narrow = 0;
    Value = ReadsAsDouble(first, last, narrow) ? static_cast<long double>(narrow) : parsed;
    return true;
}

} // namespace hx
