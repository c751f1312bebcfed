// The writer of registry export text: a hive's keys, parents first, each with its values.

#pragma once

#include "hx/Registry.h"
#include "registry/RegistryTree.h"

namespace hx {

// Writes registry export text ("Windows Registry Editor Version 5.00",
// UTF-8, LF): one section per key, parents before children, a blank line
// after each; REG_SZ as a quoted string, REG_DWORD as dword:, REG_BINARY as
// hex:, every other type (and strings or numbers whose bytes those forms
// cannot carry) as hex(N):, long data wrapped with "\" continuations. Keys
// and values come in case-insensitive name order, so the same data always
// gives the same text.
class RegFileWriter
{
public:
    // The whole tree, or the key Path and everything below it. The root's own
    // section is written only when it holds values.
    static QByteArray Write(const RegTree &Tree, RootKey Root, const QString &Path = QString());

    // One value line, without its line end.
    static void WriteValue(QByteArray &Out, const RegValue &Value);
};

} // namespace hx
