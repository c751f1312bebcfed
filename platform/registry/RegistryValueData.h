// The bytes of typed values: strings as UTF-16 with a terminating zero, numbers as four bytes.

#pragma once

#include <QByteArray>
#include <QString>

namespace hx {

// The raw bytes of the typed values, as the registry keeps them.
namespace RegValueData {

// UTF-16LE with a terminating zero.
QByteArray FromString(const QString &Text);
// The text up to the first zero; a trailing odd byte is dropped.
QString ToString(const QByteArray &Data);
// True when Data is exactly a text without zeros or control characters plus
// its terminator, so that it can be written as a quoted string and read back
// unchanged.
bool IsPlainString(const QByteArray &Data);

QByteArray FromDword(quint32 Value);
quint32 ToDword(const QByteArray &Data);

// REG_SZ, REG_EXPAND_SZ and REG_MULTI_SZ: the types whose hex data the old
// REGEDIT4 format gives in single-byte characters.
bool IsStringType(quint32 Type);
QByteArray WidenAnsi(const QByteArray &Data);

} // namespace RegValueData

} // namespace hx
