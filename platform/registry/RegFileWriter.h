// The writer of registry export text: a hive's keys, parents first, each with its values.

#pragma once

#include "hx/Registry.h"
#include "registry/RegistryTree.h"

#include <vector>

namespace hx {

// The text of a whole hive as last written, with the keys and values each
// section was made from, so that the next write of the hive copies the
// sections of unchanged keys instead of formatting them again. What a
// section holds follows from the key's path and values alone: a section is
// reused only for a key with the same path and equal values, and the text
// written is always the text a fresh write gives.
class RegSectionCache
{
public:
    void Clear() { *this = RegSectionCache(); }

private:
    friend class RegFileWriter;
    struct Section
    {
        QString Folded;
        QString Path;
        // Held so that a change of the key's values detaches them from this
        // copy: sharing them tells in one comparison that they are unchanged.
        QMap<QString, RegValue> Values;
        qsizetype Offset = 0;
        qsizetype Size = 0;
    };
    int FRoot = -1;
    QByteArray FText;
    std::vector<Section> FSections;
};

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
    // The whole tree, the same text as Write(Tree, Root), taking the sections
    // of keys that have not changed since the last write through Cache from
    // that write's text.
    static QByteArray Write(const RegTree &Tree, RootKey Root, RegSectionCache &Cache);

    // One value line, without its line end.
    static void WriteValue(QByteArray &Out, const RegValue &Value);
};

} // namespace hx
