/*
 * Runs one input through three parsers, the float parser on the raw bytes and the others on their
 * UTF-8 decoding.
 */
#include "core/CommaText.h"
#include "core/DateTime.h"
#include "core/FloatText.h"
#include "hx/ConvertError.h"

#include <cstddef>
#include <cstdint>
#include <QByteArray>
#include <QString>

// libFuzzer over the platform's text parsers: comma text, float and
// date-time texts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Bytes, size_t Size)
{
    const QByteArray Data(reinterpret_cast<const char *>(Bytes), qsizetype(Size));
    const QString text = QString::fromUtf8(Data);
    hx::ToCommaText(hx::FromCommaText(text));
    long double value = 0;
    hx::TextToFloat(Data, value);
    // EConvertError is an accepted result here; any other exception escapes and counts as a
    // finding.
    try {
        hx::DateTimeToText(hx::TextToDateTime(text));
    } catch (const hx::EConvertError &) {
    }
    return 0;
}
