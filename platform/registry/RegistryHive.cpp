#include "registry/RegistryHive.h"

#include "registry/RegFileReader.h"
#include "registry/RegFileWriter.h"
#include "registry/RegistryRoot.h"

#include <array>
#include <memory>
#include <QDeadlineTimer>
#include <QDir>
#include <QLockFile>
#include <QThread>

namespace hx {

namespace {

// Long enough for any writer to finish, short enough that a wedged one is
// reported rather than waited for forever.
constexpr int LockTimeoutMs = 30000;

// QLockFile's own waiting sleeps 100 ms and more between tries; saves take
// far less, so under contention poll in short steps instead.
bool TakeLock(QLockFile &Lock)
{
    // Only a dead holder makes a lock stale, never its age.
    Lock.setStaleLockTime(0);
    QDeadlineTimer deadline(LockTimeoutMs);
    for (int pause = 1;; pause = qMin(pause * 2, 20)) {
        if (Lock.tryLock(0))
            return true;
        if (Lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        QThread::msleep(pause);
    }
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

RegistryHive::RegistryHive(RootKey Root, const QString &FileName) : FRoot(Root), FFileName(FileName)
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
    if (!reader.Read(bytes)) {
        Raise(reader.ErrorLine() > 0
                  ? QStringLiteral("line %1: %2, the file is left as it is")
                        .arg(reader.ErrorLine())
                        .arg(reader.ErrorString())
                  : reader.ErrorString() + QStringLiteral(", the file is left as it is"));
    }
    for (const RegFileEntry &entry : reader.Entries()) {
        if (entry.Root != FRoot)
            Raise(QStringLiteral("it holds keys of %1, the file is left as it is")
                      .arg(RootKeyName(entry.Root)));
        entry.Change.ApplyTo(Tree);
    }
}

void RegistryHive::RebuildView()
{
    FView = FBase;
    for (const Pending &pending : std::as_const(FPending))
        pending.Change.ApplyTo(FView);
}

void RegistryHive::Refresh()
{
    if (FLoaded && HiveFile::StampOf(FFileName) == FBaseStamp)
        return;
    RegTree tree;
    HiveFile::Stamp stamp;
    ReadFile(tree, stamp);
    FBase = tree;
    FBaseStamp = stamp;
    FLoaded = true;
    RebuildView();
}

void RegistryHive::Apply(quint64 Owner, const RegChange &Change)
{
    Change.ApplyTo(FView);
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

void RegistryHive::Flush(quint64 Owner)
{
    // Owner's changes go out together with every change this process made
    // before them, so that the file always holds the changes in the order
    // they were made: a later write of another object must not be undone by
    // an earlier one that it flushes after. Changes of objects whose own flush
    // failed go along as well.
    qsizetype count = 0;
    for (qsizetype i = 0; i < FPending.size(); ++i) {
        if (FPending.at(i).Owner == Owner || FPending.at(i).Owner == NoOwner)
            count = i + 1;
    }
    if (count == 0)
        return;

    QString error;
    if (!HiveFile::EnsureFolder(QFileInfo(FFileName).absolutePath(), error))
        Raise(error);
    QLockFile lock(FFileName + QStringLiteral(".lock"));
    if (!TakeLock(lock))
        Raise(lock.error() == QLockFile::LockFailedError
                  ? QStringLiteral("it stays locked by another process")
                  : QStringLiteral("its lock file cannot be created"));

    // Under the lock the file can only change by our own hand.
    RegTree onDisk = FBase;
    HiveFile::Stamp stamp = FBaseStamp;
    if (!FLoaded || HiveFile::StampOf(FFileName) != FBaseStamp)
        ReadFile(onDisk, stamp);
    RegTree base = onDisk;
    for (qsizetype i = 0; i < count; ++i)
        FPending.at(i).Change.ApplyTo(base);
    if (!(base == onDisk)) {
        if (!HiveFile::WriteAtomically(FFileName, RegFileWriter::Write(base, FRoot), stamp, error))
            Raise(error);
    }
    FBase = base;
    FBaseStamp = stamp;
    FLoaded = true;
    FPending.remove(0, count);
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
