// A root's hive in this process: its file read again when it changed, each object's changes saved.

#include "registry/RegistryHive.h"

#include "core/Logging.h"
#include "registry/RegFileReader.h"
#include "registry/RegFileWriter.h"
#include "registry/RegistryRoot.h"

#include <array>
#include <memory>
#include <QDir>
#include <QSet>
#include <sys/stat.h>

namespace hx {

namespace {

// A folder others may write to lets them replace the saved settings: say so,
// once per process.
void WarnIfWorldWritable(const QString &Folder)
{
    static QSet<QString> warned;
    struct stat info;
    if (::stat(QFile::encodeName(Folder).constData(), &info) != 0 || !(info.st_mode & S_IWOTH) ||
        warned.contains(Folder))
        return;
    warned.insert(Folder);
    qCWarning(lcRegistry).noquote()
        << QStringLiteral("The folder \"%1\" may be written by every user: anyone can change "
                          "or replace the settings saved in it")
               .arg(QDir::toNativeSeparators(Folder));
}

std::array<std::unique_ptr<RegistryHive>, 2> &Hives()
{
    static std::array<std::unique_ptr<RegistryHive>, 2> hives;
    return hives;
}

} // namespace

QString RegistryHive::Folder()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // XDG base directories must be absolute; a relative one is ignored.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/hxsettings");
}

RegistryHive &RegistryHive::ForRoot(RootKey Root)
{
    auto &hive = Hives()[Root == HKEY_LOCAL_MACHINE ? 1 : 0];
    if (!hive)
        hive = std::make_unique<RegistryHive>(Root, Folder() + u'/' + RootKeyName(Root) +
                                                        QStringLiteral(".reg"));
    return *hive;
}

RegistryHive *RegistryHive::Existing(RootKey Root)
{
    return Hives()[Root == HKEY_LOCAL_MACHINE ? 1 : 0].get();
}

void RegistryHive::DropAll()
{
    for (auto &hive : Hives())
        hive.reset();
}

RegistryHive::RegistryHive(RootKey Root, const QString &FileName)
    : FRoot(Root), FFileName(FileName), FFolder(QFileInfo(FileName).absolutePath()),
      FEncodedFileName(QFile::encodeName(FileName)),
      FEncodedJournal(QFile::encodeName(HiveFile::JournalName(FFolder)))
{
}

void RegistryHive::Raise(const QString &Reason) const
{
    throw ERegistryException(QStringLiteral("Registry file \"%1\": %2")
                                 .arg(QDir::toNativeSeparators(FFileName), Reason));
}

void RegistryHive::ReadFile(RegTree &Tree, HiveFile::Stamp &Stamp) const
{
    QByteArray bytes;
    QString error;
    if (!HiveFile::Read(FFileName, bytes, Stamp, error))
        Raise(error);
    Tree = RegTree();
    // A missing or empty file holds nothing; replacing it loses nothing.
    if (bytes.isEmpty())
        return;
    RegFileReader reader;
    if (!reader.ReadInto(bytes, RegFileReader::LastLine::AnyMustEnd, FRoot, Tree)) {
        Raise(reader.ErrorLine() > 0
                  ? QStringLiteral("line %1: %2, the file is left as it is")
                        .arg(reader.ErrorLine())
                        .arg(reader.ErrorString())
                  : reader.ErrorString() + QStringLiteral(", the file is left as it is"));
    }
    if (reader.ForeignRoot())
        Raise(QStringLiteral("it holds keys of %1, the file is left as it is")
                  .arg(RootKeyName(*reader.ForeignRoot())));
}

void RegistryHive::ReadBase()
{
    // Read whole before the base changes: a file that cannot be read leaves it as it was.
    RegTree tree;
    HiveFile::Stamp stamp;
    ReadFile(tree, stamp);
    FBase = tree;
    FBaseStamp = stamp;
    FBaseHeld = true;
}

void RegistryHive::HoldBase()
{
    if (!FBaseHeld)
        ReadBase();
}

void RegistryHive::RebuildView()
{
    FView = FBase;
    for (const Pending &pending : std::as_const(FPending))
        pending.Change.ApplyTo(FView);
}

void RegistryHive::Refresh()
{
    // A save of both hives that stopped after its journal has happened: it
    // is completed before anyone reads either hive.
    if (HiveFile::JournalPendingAt(FEncodedJournal)) {
        try {
            CompleteJournal(FFolder);
        } catch (const ERegistryException &error) {
            // A reader who may not complete it still reads what is there.
            qCWarning(lcRegistry).noquote() << error.what();
        }
    }
    if (FLoaded && HiveFile::StampOfEncoded(FEncodedFileName) == FBaseStamp)
        return;
    ReadBase();
    FLoaded = true;
    RebuildView();
}

void RegistryHive::Apply(quint64 Owner, const RegChange &Change)
{
    // With nothing pending the view is the base: the first change lets the
    // base go instead of copying every key for the view to change.
    if (FPending.isEmpty() && FBaseHeld && FLoaded) {
        FBase = RegTree();
        FBaseHeld = false;
        FViewChanged = false;
    }
    FViewChanged = Change.ApplyTo(FView) || FViewChanged;
    FPending.append(Pending{Owner, Change});
}

bool RegistryHive::HasChanges(quint64 Owner) const
{
    for (const Pending &pending : FPending) {
        if (pending.Owner == Owner)
            return true;
    }
    return false;
}

qsizetype RegistryHive::CountFor(quint64 Owner) const
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < FPending.size(); ++i) {
        if (FPending.at(i).Owner == Owner || FPending.at(i).Owner == NoOwner)
            count = i + 1;
    }
    return count;
}

void RegistryHive::Flush(quint64 Owner)
{
    // Owner's changes go out together with every change this process made
    // before them, so that the file always holds the changes in the order
    // they were made: a later write of another object must not be undone by
    // an earlier one that it flushes after. Changes of objects whose own flush
    // failed go along as well.
    const qsizetype count = CountFor(Owner);
    if (count == 0)
        return;

    try {
        WriteFirst(count);
    } catch (...) {
        // One attempt per flush: Owner's changes that this one tried go along
        // with a later flush of any object, never again with Owner's own
        // destruction. Other objects keep theirs for their own flush.
        Orphan(Owner);
        throw;
    }
}

void RegistryHive::FlushTogether(quint64 Owner)
{
    RegistryHive *user = Existing(HKEY_CURRENT_USER);
    RegistryHive *machine = Existing(HKEY_LOCAL_MACHINE);
    const qsizetype userCount = user ? user->CountFor(Owner) : 0;
    const qsizetype machineCount = machine ? machine->CountFor(Owner) : 0;
    if (userCount == 0 || machineCount == 0) {
        // One hive: its own rename is all or nothing.
        if (user)
            user->Flush(Owner);
        if (machine)
            machine->Flush(Owner);
        return;
    }
    try {
        WriteTogether(*user, userCount, *machine, machineCount);
    } catch (...) {
        user->Orphan(Owner);
        machine->Orphan(Owner);
        throw;
    }
}

void RegistryHive::TakeLock(HiveFile::Lock &Lock) const
{
    QString error;
    switch (Lock.Take(LockFileName(), HiveFile::LockTimeoutMs(), error)) {
    case HiveFile::Lock::Taken:
        return;
    case HiveFile::Lock::TimedOut:
        Raise(QStringLiteral("it stays locked by another process"));
    case HiveFile::Lock::Failed:
        Raise(error);
    }
}

void RegistryHive::CompleteJournal(const QString &Folder)
{
    // The locks in one order, HKEY_CURRENT_USER first, by every writer.
    RegistryHive &user = ForRoot(HKEY_CURRENT_USER);
    RegistryHive &machine = ForRoot(HKEY_LOCAL_MACHINE);
    HiveFile::Lock userLock, machineLock;
    user.TakeLock(userLock);
    machine.TakeLock(machineLock);
    QString error;
    if (!HiveFile::CompleteJournal(Folder, error))
        user.Raise(error);
}

RegTree RegistryHive::Merged(qsizetype Count, HiveFile::Stamp &Stamp) const
{
    RegTree tree = FBase;
    Stamp = FBaseStamp;
    if (!FLoaded || !FBaseHeld || HiveFile::StampOf(FFileName) != FBaseStamp)
        ReadFile(tree, Stamp);
    for (qsizetype i = 0; i < Count; ++i)
        FPending.at(i).Change.ApplyTo(tree);
    return tree;
}

void RegistryHive::Written(qsizetype Count, const RegTree &Tree, const HiveFile::Stamp &Stamp)
{
    FBase = Tree;
    FBaseStamp = Stamp;
    FBaseHeld = true;
    FLoaded = true;
    FPending.remove(0, Count);
    RebuildView();
}

void RegistryHive::WriteTogether(RegistryHive &First, qsizetype FirstCount, RegistryHive &Second,
                                 qsizetype SecondCount)
{
    const QString folder = QFileInfo(First.FFileName).absolutePath();
    QString error;
    if (!HiveFile::EnsureFolder(folder, error))
        First.Raise(error);
    WarnIfWorldWritable(folder);
    HiveFile::Lock firstLock, secondLock;
    First.TakeLock(firstLock);
    Second.TakeLock(secondLock);
    if (!HiveFile::CompleteJournal(folder, error))
        First.Raise(error);
    for (RegistryHive *hive : {&First, &Second}) {
        if (!hive->FLeftoversRemoved) {
            HiveFile::RemoveLeftovers(hive->FFileName);
            HiveFile::RemoveLeftovers(HiveFile::JournalName(folder));
            hive->FLeftoversRemoved = true;
        }
    }

    // The trees are compared with the bases: a base let go is read again.
    First.HoldBase();
    Second.HoldBase();
    HiveFile::Stamp firstStamp, secondStamp;
    const RegTree firstTree = First.Merged(FirstCount, firstStamp);
    const RegTree secondTree = Second.Merged(SecondCount, secondStamp);
    const bool firstChanges = !(firstTree == First.FBase) || firstStamp != First.FBaseStamp;
    const bool secondChanges = !(secondTree == Second.FBase) || secondStamp != Second.FBaseStamp;
    // Both files are written and synced before either replaces its hive; a
    // failure here (a read-only or full file system) changes neither.
    HiveFile::Prepared firstFile, secondFile;
    if (firstChanges &&
        !HiveFile::Prepare(First.FFileName,
                           RegFileWriter::Write(firstTree, First.FRoot, First.FText), firstFile,
                           error))
        First.Raise(error);
    if (secondChanges &&
        !HiveFile::Prepare(Second.FFileName,
                           RegFileWriter::Write(secondTree, Second.FRoot, Second.FText), secondFile,
                           error)) {
        HiveFile::Abandon(firstFile);
        Second.Raise(error);
    }
    if (firstChanges && secondChanges) {
        if (!HiveFile::WriteJournal(folder, {firstFile, secondFile}, error)) {
            HiveFile::Abandon(firstFile);
            HiveFile::Abandon(secondFile);
            First.Raise(error);
        }
        // From here on the save has happened: what this process does not put
        // in place, the next open of either hive does.
        if (!HiveFile::Install(firstFile, error) || !HiveFile::Install(secondFile, error) ||
            !HiveFile::RemoveJournal(folder, error))
            First.Raise(error +
                        QStringLiteral("; the next open of either hive completes the save"));
    } else if (firstChanges || secondChanges) {
        const HiveFile::Prepared &file = firstChanges ? firstFile : secondFile;
        if (!HiveFile::Install(file, error)) {
            HiveFile::Abandon(file);
            (firstChanges ? First : Second).Raise(error);
        }
    }
    if (firstChanges)
        firstStamp = HiveFile::StampOf(First.FFileName);
    if (secondChanges)
        secondStamp = HiveFile::StampOf(Second.FFileName);
    First.Written(FirstCount, firstTree, firstStamp);
    Second.Written(SecondCount, secondTree, secondStamp);
}

void RegistryHive::CheckWritable()
{
    Refresh();
    QString error, target;
    if (!HiveFile::WriteTarget(FFileName, target, error) || !HiveFile::CheckWritable(target, error))
        Raise(error);
}

void RegistryHive::WriteFirst(qsizetype Count)
{
    const QString folder = QFileInfo(FFileName).absolutePath();
    QString error;
    if (!HiveFile::EnsureFolder(folder, error))
        Raise(error);
    WarnIfWorldWritable(folder);
    HiveFile::Lock lock;
    TakeLock(lock);
    // A save of both hives that stopped after its journal: completed first,
    // under both locks taken in their one order, so its files are not taken
    // for leftovers.
    while (HiveFile::JournalPending(folder)) {
        lock.Release();
        CompleteJournal(folder);
        TakeLock(lock);
    }
    if (!FLeftoversRemoved) {
        HiveFile::RemoveLeftovers(FFileName);
        FLeftoversRemoved = true;
    }

    // Under the lock the file can only change by our own hand. When it is as
    // it was read and every pending change goes out, the file to write is the
    // view itself.
    if (FLoaded && Count == FPending.size() && HiveFile::StampOf(FFileName) == FBaseStamp) {
        HiveFile::Stamp stamp = FBaseStamp;
        // A base let go leaves the changes to tell whether the view differs.
        if (FBaseHeld ? !(FView == FBase) : FViewChanged) {
            if (!HiveFile::WriteAtomically(FFileName, RegFileWriter::Write(FView, FRoot, FText),
                                           stamp, error))
                Raise(error);
        }
        // The base catches up by the same changes when they are few beside
        // the hive's keys: a copy of the view would share its keys, and the
        // next change would copy every key of the hive again.
        if (FBaseHeld && FPending.size() < FBase.Keys().size() / 4) {
            for (const Pending &pending : std::as_const(FPending))
                pending.Change.ApplyTo(FBase);
        } else {
            FBase = FView;
        }
        FBaseHeld = true;
        FBaseStamp = stamp;
        FPending.clear();
        return;
    }
    RegTree onDisk = FBase;
    HiveFile::Stamp stamp = FBaseStamp;
    if (!FLoaded || !FBaseHeld || HiveFile::StampOf(FFileName) != FBaseStamp)
        ReadFile(onDisk, stamp);
    RegTree base = onDisk;
    for (qsizetype i = 0; i < Count; ++i)
        FPending.at(i).Change.ApplyTo(base);
    if (!(base == onDisk)) {
        if (!HiveFile::WriteAtomically(FFileName, RegFileWriter::Write(base, FRoot, FText), stamp,
                                       error))
            Raise(error);
    }
    FBase = base;
    FBaseStamp = stamp;
    FBaseHeld = true;
    FLoaded = true;
    FPending.remove(0, Count);
    RebuildView();
}

void RegistryHive::Discard(quint64 Owner)
{
    if (FPending.removeIf([Owner](const Pending &Item) { return Item.Owner == Owner; }) == 0)
        return;
    try {
        HoldBase();
    } catch (const ERegistryException &) {
        // The file cannot be read now: the next use reads it again and says why.
        FBase = RegTree();
        FBaseHeld = true;
        FLoaded = false;
    }
    RebuildView();
}

void RegistryHive::Orphan(quint64 Owner)
{
    for (Pending &pending : FPending) {
        if (pending.Owner == Owner)
            pending.Owner = NoOwner;
    }
}

} // namespace hx
