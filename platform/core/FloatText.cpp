#include "core/FloatText.h"

#include <charconv>
#include <cmath>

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

} // namespace

QString FloatToText(long double Value)
{
    char buffer[64];
    std::to_chars_result result;
    const double narrow = double(Value);
    if (std::isfinite(Value) && static_cast<long double>(narrow) == Value)
        result = std::to_chars(buffer, buffer + sizeof buffer, narrow);
    else
        result = std::to_chars(buffer, buffer + sizeof buffer, Value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

bool TextToFloat(const QByteArray &Text, long double &Value)
{
    qsizetype begin = 0, end = 0;
    if (!NumberSpan(Text, begin, end))
        return false;
    const char *first = Text.constData() + begin;
    const char *last = Text.constData() + end;
    // from_chars takes no plus sign.
    if (*first == '+')
        ++first;
    long double parsed = 0;
    const std::from_chars_result result = std::from_chars(first, last, parsed);
    // Out of range either way (overflow or underflow) is no number.
    if (result.ec != std::errc() || result.ptr != last)
        return false;
    Value = parsed;
    return true;
}

} // namespace hx
