/*
 * The first input byte, modulo 3, picks how the rest is decoded: as a series of stream primitives,
 * as a setting's record in a stream, or as a setting's encrypted data. Values that come out are
 * not checked; the runs look for crashes and for exceptions other than the hx::Exception that the
 * two setting paths accept.
 */
#include "hx/Exception.h"
#include "StreamPrimitives.h"
#include "THxNameTable.h"
#include "THxSetting.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <QBuffer>

using namespace HxSetting;

namespace {

// Reads primitives in the order the selector bytes ask for until the stream
// runs dry.
void ReadPrimitives(const QByteArray &Selectors, QByteArray Data)
{
    QBuffer stream(&Data);
    stream.open(QIODevice::ReadOnly);
    for (char selector : Selectors) {
        qint32 i = 0;
        long double f = 0;
        bool b = false;
        QString s;
        char buffer[64];
        // Selector 9 gives 9 % 5 = 4, a binary read of 9 % 64 = 9 bytes; the second remainder
        // keeps lengths at 63 or less, within the buffer.
        switch (quint8(selector) % 5) {
        case 0:
            StreamReadInteger(&stream, i);
            break;
        case 1:
            StreamReadFloat(&stream, f);
            break;
        case 2:
            StreamReadBoolean(&stream, b);
            break;
        case 3:
            StreamReadString(&stream, s);
            break;
        case 4:
            StreamReadBinary(&stream, buffer, quint8(selector) % sizeof buffer);
            break;
        }
    }
}

// Restores one plain and one scrambled setting from a record at a position
// the input chooses.
void RestoreRecords(qint32 Position, QByteArray Data)
{
    QBuffer stream(&Data);
    stream.open(QIODevice::ReadWrite);
    THxNameTable names;
    // The position is passed on unchecked, so it may be negative or past the end.
    names.Add(QStringLiteral("N"), Position);
    for (bool encrypted : {false, true}) {
        THxSetting setting;
        setting.SetName(QStringLiteral("N"));
        setting.SetEncrypted(encrypted);
        try {
            setting.RestoreFromStream(&stream, names);
            setting.GetAsString();
        } catch (const hx::Exception &) {
            // "Unexpected stream contents" and conversion errors are results.
        }
    }
}

// DecryptData runs outside the try, so an exception from it would be a finding; only the
// conversions afterwards may throw.
void Decrypt(const QByteArray &Data)
{
    THxSetting setting;
    setting.SetName(QStringLiteral("N"));
    setting.DecryptData(reinterpret_cast<const quint8 *>(Data.constData()), qint32(Data.size()));
    try {
        setting.GetAsString();
        setting.GetAsVariant();
    } catch (const hx::Exception &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Bytes, size_t Size)
{
    if (Size < 1)
        return 0;
    const QByteArray data(reinterpret_cast<const char *>(Bytes + 1), qsizetype(Size - 1));
    switch (Bytes[0] % 3) {
    case 0:
        // At most 16 bytes serve as selectors: 20 bytes of data leave 4 to read from.
        ReadPrimitives(data.left(16), data.mid(16));
        break;
    case 1: {
        qint32 position = 0;
        // With fewer than 4 bytes the position stays 0 and the record is empty.
        if (data.size() >= 4)
            std::memcpy(&position, data.constData(), 4);
        RestoreRecords(position, data.mid(4));
        break;
    }
    case 2:
        Decrypt(data);
        break;
    }
    return 0;
}
