#pragma once

// Internal to the library: the "kind + payload by kind" encoding that every
// stored form of a setting shares (stream records, storage streams, scrambled
// plaintext), written once here for any sink that has the primitive writes.

#include "core/Extended.h"
#include "StreamPrimitives.h"
#include "THxSetting.h"

#include <QIODevice>
#include <QtEndian>

namespace HxSetting::Payload {

// The payload's size in bytes by kind: 0, 4, 10, 1, or 4 + text length.
inline qint32 Size(const THxSmallVariant &Value)
{
    switch (Value.VType) {
    case hxsvInteger:
        return 4;
    case hxsvFloat:
    case hxsvDateTime:
        return 10;
    case hxsvBoolean:
        return 1;
    case hxsvString:
    case hxsvVariant:
    case hxsvStrings:
        return 4 + qint32(Value.VText.size());
    case hxsvNA:
        break;
    }
    return 0;
}

// Writes the payload of Value (not its kind). Sink needs WriteInteger(qint32),
// WriteFloat(long double), WriteBoolean(bool) and WriteText(const QByteArray &),
// the last in the String encoding.
template <typename Sink> void Write(Sink &Out, const THxSmallVariant &Value)
{
    switch (Value.VType) {
    case hxsvInteger:
        Out.WriteInteger(Value.VInteger);
        break;
    case hxsvFloat:
    case hxsvDateTime:
        Out.WriteFloat(Value.VFloat);
        break;
    case hxsvBoolean:
        Out.WriteBoolean(Value.VBoolean != 0);
        break;
    case hxsvString:
    case hxsvVariant:
    case hxsvStrings:
        Out.WriteText(Value.VText);
        break;
    case hxsvNA:
        break;
    }
}

// Reads the payload of a value of kind Kind (only its low byte counts: a
// stored 258 is kind 2) and stores it in Setting through the write accessors.
// The caller has cleared the value; a payload that cannot be read, hxsvNA and
// unknown kinds leave it hxsvNA. Source needs ReadInteger(qint32 &),
// ReadFloat(long double &), ReadBoolean(bool &) and ReadText(QByteArray &),
// each returning whether it read.
template <typename Source> void Read(Source &In, qint32 Kind, THxSetting &Setting)
{
    switch (THxSmallVariantType(quint8(Kind))) {
    case hxsvString: {
        QByteArray text;
        if (In.ReadText(text))
            Setting.SetAsString(QString::fromUtf8(text));
        break;
    }
    case hxsvInteger: {
        qint32 value = 0;
        if (In.ReadInteger(value))
            Setting.SetAsInteger(value);
        break;
    }
    case hxsvFloat: {
        long double value = 0;
        if (In.ReadFloat(value))
            Setting.SetAsFloat(value);
        break;
    }
    case hxsvBoolean: {
        bool value = false;
        if (In.ReadBoolean(value))
            Setting.SetAsBoolean(value);
        break;
    }
    case hxsvDateTime: {
        long double value = 0;
        if (In.ReadFloat(value))
            Setting.SetAsDateTime(double(value));
        break;
    }
    case hxsvVariant: {
        QByteArray text;
        if (In.ReadText(text))
            Setting.SetAsVariant(QVariant(QString::fromUtf8(text)));
        break;
    }
    case hxsvStrings: {
        QByteArray text;
        if (In.ReadText(text)) {
            Setting.SetAsString(QString::fromUtf8(text));
            Setting.SetValueType(hxsvStrings);
        }
        break;
    }
    default:
        break;
    }
}

// The kind as Integer, then the payload: a plain record's body, a registry
// binary value, and a scrambled block's plaintext after its check word.
template <typename Sink> void WriteKindAndPayload(Sink &Out, const THxSmallVariant &Value)
{
    Out.WriteInteger(Value.VType);
    Write(Out, Value);
}

// The primitive encodings appended to a buffer, as Sink: a record is put
// together in memory and handed to its stream in one write.
struct BufferIO
{
    QByteArray &Out;

    bool WriteInteger(qint32 Value)
    {
        const qint32 le = qToLittleEndian(Value);
        Out.append(reinterpret_cast<const char *>(&le), sizeof le);
        return true;
    }
    bool WriteFloat(long double Value)
    {
        quint8 bytes[hx::ExtendedSize];
        hx::EncodeExtended(Value, bytes);
        Out.append(reinterpret_cast<const char *>(bytes), sizeof bytes);
        return true;
    }
    bool WriteBoolean(bool Value)
    {
        Out.append(char(Value ? 1 : 0));
        return true;
    }
    bool WriteText(const QByteArray &Text)
    {
        WriteInteger(qint32(Text.size()));
        Out.append(Text);
        return true;
    }
};

// The primitive encodings on a QIODevice, as Sink and Source.
struct DeviceIO
{
    QIODevice *Stream;

    bool WriteInteger(qint32 Value) { return StreamWriteInteger(Stream, Value); }
    bool WriteFloat(long double Value) { return StreamWriteFloat(Stream, Value); }
    bool WriteBoolean(bool Value) { return StreamWriteBoolean(Stream, Value); }
    bool WriteText(const QByteArray &Text) { return StreamWriteText(Stream, Text); }
    // A read that ran short or met a length that cannot be: the record is
    // damaged, not merely empty.
    bool Damaged = false;

    bool ReadInteger(qint32 &Value) { return Note(StreamReadInteger(Stream, Value)); }
    bool ReadFloat(long double &Value) { return Note(StreamReadFloat(Stream, Value)); }
    bool ReadBoolean(bool &Value) { return Note(StreamReadBoolean(Stream, Value)); }
    // An empty text reads as none, as the format has it: only another failure
    // marks the record damaged.
    bool ReadText(QByteArray &Text)
    {
        const qint64 at = Stream->pos();
        if (StreamReadText(Stream, Text))
            return true;
        qint32 length = 0;
        if (Stream->isSequential() || !Stream->seek(at) || !StreamReadInteger(Stream, length) ||
            length != 0)
            Damaged = true;
        return false;
    }

private:
    bool Note(bool Read)
    {
        Damaged = Damaged || !Read;
        return Read;
    }
};

} // namespace HxSetting::Payload
