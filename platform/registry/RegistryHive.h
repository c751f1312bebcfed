// The hive of one root as this process sees it: the file with every pending change on top.

#pragma once

#include "hx/Registry.h"
#include "registry/HiveFile.h"
#include "registry/RegFileWriter.h"
#include "registry/RegistryChange.h"
#include "registry/RegistryTree.h"

#include <QList>

namespace hx {

// The hive of one root as this process sees it: the file's keys and values
// with the changes of every live TRegistry on top. Each change is kept with
// the object that made it until that object flushes; a flush takes the
// file's lock, reads the file again if someone else wrote it, applies only
// that object's changes (and the earlier ones of this process they follow)
// and replaces the file in one atomic rewrite.
class RegistryHive
{
public:
    // The process's hive of Root, created on first use.
    static RegistryHive &ForRoot(RootKey Root);
    // The hive of Root when it has been created, else null.
    static RegistryHive *Existing(RootKey Root);
    // Drops every hive with its pending changes.
    static void DropAll();
    // ${XDG_CONFIG_HOME:-$HOME/.config}/hxsettings
    static QString Folder();

    RegistryHive(RootKey Root, const QString &FileName);

    RootKey Root() const { return FRoot; }
    const QString &FileName() const { return FFileName; }
    bool IsLoaded() const { return FLoaded; }
    // The current view. Valid after Refresh().
    const RegTree &Tree() const { return FView; }

    // Reads the file on first use, and again when it changed since it was last
    // read or written. Raises, changing nothing, when the file cannot be read
    // or parsed.
    void Refresh();

    // Applies Change to the view and keeps it for Owner's next flush.
    void Apply(quint64 Owner, const RegChange &Change);
    bool HasChanges(quint64 Owner) const;
    // Writes Owner's changes to the file, with every change made before them
    // and those of objects whose flush failed. Raises when the file is damaged, locked for too long
    // or cannot be written; the file stays as it was and the changes stay
    // pending, handed on to the next flush of any object (Orphan).
    void Flush(quint64 Owner);
    // Writes Owner's changes to every hive it changed as one save: both
    // temporary files are written and synced, then a journal, then they are
    // renamed into place. A crash at any moment leaves all hives old or all
    // new; the next open of either completes a save whose journal exists.
    static void FlushTogether(quint64 Owner);
    // Hands Owner's pending changes on to the next flush of any object.
    void Orphan(quint64 Owner);
    // Drops Owner's pending changes.
    void Discard(quint64 Owner);
    // Raises when a flush could not write the file: it cannot be read or
    // parsed, or its owner made it read-only.
    void CheckWritable();

private:
    struct Pending
    {
        quint64 Owner;
        RegChange Change;
    };
    static constexpr quint64 NoOwner = 0;

    void WriteFirst(qsizetype Count);
    qsizetype CountFor(quint64 Owner) const;
    QString LockFileName() const { return FFileName + QStringLiteral(".lock"); }
    void TakeLock(HiveFile::Lock &Lock) const;
    // The tree the file is to hold with the first Count changes, from the
    // file as it is now (read again when someone else wrote it).
    RegTree Merged(qsizetype Count, HiveFile::Stamp &Stamp) const;
    void Written(qsizetype Count, const RegTree &Tree, const HiveFile::Stamp &Stamp);
    // Completes, under every hive's lock, a save of several hives that a
    // journal in Folder says happened.
    static void CompleteJournal(const QString &Folder);
    static void WriteTogether(RegistryHive &First, qsizetype FirstCount, RegistryHive &Second,
                              qsizetype SecondCount);
    void ReadFile(RegTree &Tree, HiveFile::Stamp &Stamp) const;
    // Reads the file as the base, with its stamp.
    void ReadBase();
    // Reads the base again when it was let go.
    void HoldBase();
    void RebuildView();
    [[noreturn]] void Raise(const QString &Reason) const;

    RootKey FRoot;
    QString FFileName;
    // Worked out once: every object's first look at the hive checks the
    // journal and the file's stamp.
    QString FFolder;
    QByteArray FEncodedFileName;
    QByteArray FEncodedJournal;
    bool FLoaded = false;
    bool FLeftoversRemoved = false;
    RegTree FBase; // the file as last read or written
    HiveFile::Stamp FBaseStamp;
    // The first change after the view was the base lets the base go rather
    // than copy it: while the file's stamp is FBaseStamp, the file is the
    // base, read again on the paths that need it (a discard, a flush of some
    // of the changes, a save of both hives). Until then FViewChanged says
    // whether a change did anything.
    bool FBaseHeld = true;
    bool FViewChanged = false;
    RegTree FView; // FBase with every pending change applied
    QList<Pending> FPending;
    // The last text written, so that a save formats only the keys it changed.
    RegSectionCache FText;
};

} // namespace hx
