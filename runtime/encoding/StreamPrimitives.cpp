// The primitive encodings written and read on any device, never trusting a stored length.

#include "StreamPrimitives.h"

#include "core/Extended.h"
#include "StreamPrimitives_p.h"

#include <algorithm>
#include <QIODevice>
#include <QtEndian>

namespace HxSetting {

namespace {

// A short write counts as failure, but the bytes that did go out stay on the device; nothing is
// rolled back.
bool WriteAll(QIODevice *Stream, const void *Buffer, qint64 Count)
{
    if (!Stream || Count < 0)
        return false;
    // Lets an empty text succeed once its length is written, without asking the device for a
    // transfer of nothing.
    if (Count == 0)
        return true;
    return Stream->write(static_cast<const char *>(Buffer), Count) == Count;
}

bool ReadAll(QIODevice *Stream, void *Buffer, qint64 Count)
{
    if (!Stream || Count < 0)
        return false;
    if (Count == 0)
        return true;
    return Stream->read(static_cast<char *>(Buffer), Count) == Count;
}

} // namespace

// A stored length from a damaged stream must not decide how much memory is
// taken, so the buffer never outgrows the data.
bool StreamReadAvailable(QIODevice *Stream, qint32 Count, QByteArray &Bytes)
{
    Bytes.clear();
    if (!Stream || Count < 0)
        return false;
    if (!Stream->isSequential()) {
        // With Count 1000 and 10 bytes left, 10 are allocated and read, and the result is false
        // with those 10 in Bytes. The lower bound of 0 covers a position beyond the end.
        const qint64 available = std::clamp<qint64>(Stream->size() - Stream->pos(), 0, Count);
        Bytes.resize(available);
        const qint64 got = available > 0 ? Stream->read(Bytes.data(), available) : 0;
        // read() returns -1 on an error, which must not become a size.
        Bytes.resize(qMax<qint64>(got, 0));
        return got == Count;
    }
    // A sequential device cannot tell how much is still to come, so the buffer grows by at most
    // one chunk ahead of the data: a Count of 150000 is read as 65536, 65536 and 18928 bytes.
    constexpr qint64 Chunk = 64 * 1024;
    while (Bytes.size() < Count) {
        const qint64 want = qMin<qint64>(Chunk, Count - Bytes.size());
        const qsizetype at = Bytes.size();
        Bytes.resize(at + want);
        const qint64 got = Stream->read(Bytes.data() + at, want);
        // A device that delivers less than asked for ends the read here; there is no wait for
        // more.
        if (got != want) {
            Bytes.resize(at + qMax<qint64>(got, 0));
            return false;
        }
    }
    return true;
}

bool StreamReadBytes(QIODevice *Stream, qint32 Count, QByteArray &Bytes)
{
    // Read into a local first, so that a failure leaves the caller's Bytes as they were, although
    // the stream has moved on.
    QByteArray bytes;
    if (!StreamReadAvailable(Stream, Count, bytes))
        return false;
    Bytes = bytes;
    return true;
}

bool StreamWriteText(QIODevice *Stream, const QByteArray &Text)
{
    // The length counts bytes, not characters: "é" in UTF-8 is stored with length 2.
    if (!StreamWriteInteger(Stream, qint32(Text.size())))
        return false;
    return WriteAll(Stream, Text.constData(), Text.size());
}

bool StreamReadPartialText(QIODevice *Stream, QByteArray &Text)
{
    Text.clear();
    qint32 length = 0;
    if (!StreamReadInteger(Stream, length) || length <= 0)
        return false;
    QByteArray bytes;
    const bool whole = StreamReadAvailable(Stream, length, bytes);
    // The stored text ends at its first NUL, as a zero-terminated text does.
    const qsizetype nul = bytes.indexOf('\0');
    // For the five bytes "ab", NUL, "cd", Text becomes "ab" but all five are consumed, so the next
    // field is read from its proper place.
    Text = nul >= 0 ? bytes.left(nul) : bytes;
    return whole;
}

bool StreamReadText(QIODevice *Stream, QByteArray &Text)
{
    QByteArray text;
    if (!StreamReadPartialText(Stream, text))
        return false;
    Text = text;
    return true;
}

bool StreamWriteString(QIODevice *Stream, const QString &S)
{
    return StreamWriteText(Stream, S.toUtf8());
}

bool StreamReadString(QIODevice *Stream, QString &S)
{
    QByteArray text;
    if (!StreamReadText(Stream, text))
        return false;
    S = QString::fromUtf8(text);
    return true;
}

bool StreamWriteInteger(QIODevice *Stream, qint32 Value)
{
    // 258 goes out as the bytes 2, 1, 0, 0 on any host.
    const qint32 le = qToLittleEndian(Value);
    return WriteAll(Stream, &le, sizeof le);
}

bool StreamReadInteger(QIODevice *Stream, qint32 &Value)
{
    qint32 le = 0;
    if (!ReadAll(Stream, &le, sizeof le))
        return false;
    Value = qFromLittleEndian(le);
    return true;
}

bool StreamWriteFloat(QIODevice *Stream, long double Value)
{
    // Encoded into a buffer of fixed size, since the size and layout of long double differ between
    // platforms.
    quint8 bytes[hx::ExtendedSize];
    hx::EncodeExtended(Value, bytes);
    return WriteAll(Stream, bytes, sizeof bytes);
}

bool StreamReadFloat(QIODevice *Stream, long double &Value)
{
    quint8 bytes[hx::ExtendedSize];
    if (!ReadAll(Stream, bytes, sizeof bytes))
        return false;
    Value = hx::DecodeExtended(bytes);
    return true;
}

bool StreamWriteBoolean(QIODevice *Stream, bool Value)
{
    const quint8 byte = Value ? 1 : 0;
    return WriteAll(Stream, &byte, 1);
}

bool StreamReadBoolean(QIODevice *Stream, bool &Value)
{
    quint8 byte = 0;
    if (!ReadAll(Stream, &byte, 1))
        return false;
    Value = byte != 0;
    return true;
}

bool StreamWriteBinary(QIODevice *Stream, const void *Buffer, qint32 Count)
{
    return WriteAll(Stream, Buffer, Count);
}

bool StreamReadBinary(QIODevice *Stream, void *Buffer, qint32 Count)
{
    // Reads straight into the caller's memory, which must hold Count bytes; a short read can leave
    // it partly overwritten.
    return ReadAll(Stream, Buffer, Count);
}

} // namespace HxSetting
