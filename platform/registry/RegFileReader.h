// The reader of registry export text: each section and value line as a change to a hive.

#pragma once

#include "hx/Registry.h"
#include "registry/RegistryChange.h"

#include <optional>
#include <QList>

namespace hx {

// One change a .reg file asks for, with the root it names.
struct RegFileEntry
{
    RootKey Root = HKEY_CURRENT_USER;
    RegChange Change;
};

// Reads registry export text as real tools write it: UTF-8 or UTF-16 (with
// or without a byte order mark), lines in a single-byte code page, LF or CRLF, the "REGEDIT4" and
// the "Windows Registry Editor Version 5.00" header, "@" default values, strings, dword:, hex: and
// hex(N): data with "\" continuation lines, ";" comments,
// [-key] and "name"=- deletions. A key section yields a CreateKey entry, so
// keys without values are kept too.
class RegFileReader
{
public:
    // What a last line without its line end means. Every file this system
    // writes, and every export of regedit, ends with a line end: a hive
    // without one was cut (AnyMustEnd). A file to import may lack the last
    // line end after a key or a comment, not after a value, which may have
    // been cut short (ValueMustEnd).
    enum class LastLine { ValueMustEnd, AnyMustEnd };

    bool Read(const QByteArray &Bytes, LastLine Rule = LastLine::ValueMustEnd);
    // Reads straight into Tree, the hive of Root, keeping no list of entries.
    // Entries of another root are left out; ForeignRoot() names the first one.
    bool ReadInto(const QByteArray &Bytes, LastLine Rule, RootKey Root, RegTree &Tree);
    const std::optional<RootKey> &ForeignRoot() const { return FForeignRoot; }

    const QList<RegFileEntry> &Entries() const { return FEntries; }
    // The 1-based line of the first error, 0 when the error is not on a line.
    int ErrorLine() const { return FErrorLine; }
    QString ErrorString() const { return FErrorString; }

private:
    bool Decode(const QByteArray &Bytes, QString &Text);
    static bool DecodeLineByLine(const QByteArray &Bytes, QString &Text);
    bool ReadHeader(QStringView Line);
    bool ReadSection(QStringView Line);
    bool ReadValue(const QList<QStringView> &Lines, qsizetype &Index);
    bool ReadHexData(const QList<QStringView> &Lines, qsizetype &Index, QStringView Data,
                     QByteArray &Bytes);
    bool Fail(const QString &Message);
    bool ReadValueName(QStringView Line, qsizetype &Pos);
    // The tree an entry of Root goes into when reading into one; null for
    // another root, the first of which is kept.
    RegTree *TargetFor(RootKey Root);
    void Emit(const RegFileEntry &Entry);

    QList<RegFileEntry> FEntries;
    RegTree *FTarget = nullptr;
    RootKey FTargetRoot = HKEY_CURRENT_USER;
    std::optional<RootKey> FForeignRoot;
    bool FHeaderSeen = false;
    bool FRegedit4 = false;
    bool FInSection = false;
    bool FSectionDeleted = false;
    RootKey FRoot = HKEY_CURRENT_USER;
    RegPath FKeyPath;
    // The last value name read, as it reads and folded.
    QString FValueName;
    QString FFoldedValueName;
    bool FValueNamePlain = false;
    int FLine = 0;
    qsizetype FOpenLine = -1; // index of a last line without its line end
    int FErrorLine = 0;
    QString FErrorString;
};

} // namespace hx
