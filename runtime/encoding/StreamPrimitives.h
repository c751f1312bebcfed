// The primitive encodings every stored form of a setting is made of, on any device.

#pragma once

#include "HxSettingGlobal.h"

#include <QByteArray>
#include <QString>

class QIODevice;

// The five primitive encodings every stored form of a setting is made of, on
// any QIODevice. Little-endian, no padding. Each returns whether the whole
// transfer happened; none raises.
namespace HxSetting {

/// Writes the String encoding: an Integer length N, then the N UTF-8 bytes of
/// S. Like every stream primitive, little-endian, without padding, on any
/// QIODevice; true when the whole transfer happened; it never raises.
HXSETTING_EXPORT bool StreamWriteString(QIODevice *Stream, const QString &S);
/// False, S unchanged, for a length of zero or less, a short text, or a length
/// beyond what the stream can still deliver. A NUL in the text ends it.
HXSETTING_EXPORT bool StreamReadString(QIODevice *Stream, QString &S);
/// Writes Value as 4 bytes, little-endian.
HXSETTING_EXPORT bool StreamWriteInteger(QIODevice *Stream, qint32 Value);
/// Reads 4 bytes into Value; false, Value unchanged, at the end of the stream.
HXSETTING_EXPORT bool StreamReadInteger(QIODevice *Stream, qint32 &Value);
/// Writes Value in the 10-byte x87 extended format.
HXSETTING_EXPORT bool StreamWriteFloat(QIODevice *Stream, long double Value);
/// Reads a 10-byte extended value into Value.
HXSETTING_EXPORT bool StreamReadFloat(QIODevice *Stream, long double &Value);
/// Writes one byte: 0 false, 1 true.
HXSETTING_EXPORT bool StreamWriteBoolean(QIODevice *Stream, bool Value);
/// Reads one byte into Value; any non-zero byte is true.
HXSETTING_EXPORT bool StreamReadBoolean(QIODevice *Stream, bool &Value);
/// Writes Count bytes of Buffer as they are, without a length prefix.
HXSETTING_EXPORT bool StreamWriteBinary(QIODevice *Stream, const void *Buffer, qint32 Count);
/// Reads Count bytes into Buffer.
HXSETTING_EXPORT bool StreamReadBinary(QIODevice *Stream, void *Buffer, qint32 Count);

/// The String encoding over raw text bytes, for callers that hold the bytes
/// already (a setting's text); the QString forms above go through these.
HXSETTING_EXPORT bool StreamWriteText(QIODevice *Stream, const QByteArray &Text);
/// Reads a String encoding into Text as its raw bytes; fails as StreamReadString().
HXSETTING_EXPORT bool StreamReadText(QIODevice *Stream, QByteArray &Text);

/// Reads Count bytes into Bytes without trusting Count for the allocation: a
/// count beyond what a random-access stream still holds fails at once (consuming
/// the rest, as a short read would), a sequential one grows as data arrives.
HXSETTING_EXPORT bool StreamReadBytes(QIODevice *Stream, qint32 Count, QByteArray &Bytes);

} // namespace HxSetting
