// Value types and data as the registry tool shows them and reads them from its arguments.

#pragma once

#include <QByteArray>
#include <QString>

// How hxreg names value types and shows and parses their data, in the manner
// of Windows' reg.
namespace HxReg {

// "REG_SZ", "REG_DWORD", ...; "REG_0x1f" for numbers without a name.
QString TypeName(quint32 Type);
// The four types a user may give to "add"; false for any other name.
bool TypeFromName(const QString &Name, quint32 &Type);

// Strings as they are, REG_DWORD as 0x hex, REG_MULTI_SZ joined by "\0",
// everything else as upper-case hex digits.
QString DataText(quint32 Type, const QByteArray &Data);
// The raw bytes of Text for Type: REG_DWORD takes decimal (also negative) or
// 0x hex, REG_BINARY an even number of hex digits. False with Error set for
// data that does not fit the type.
// The data alone, as a script reads it: strings as they are, REG_DWORD as a
// signed decimal number (the programs keep 32-bit integers), REG_MULTI_SZ one
// item a line, everything else as upper-case hex digits.
QString PlainDataText(quint32 Type, const QByteArray &Data);
bool ParseData(quint32 Type, const QString &Text, QByteArray &Data, QString &Error);

} // namespace HxReg
