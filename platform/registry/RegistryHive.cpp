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
    // The base directory specification ignores relative paths.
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
    const auto isFlushed = [Owner](const Pending &p) {
        return p.Owner == Owner || p.Owner == NoOwner;
    };
    if (std::none_of(FPending.cbegin(), FPending.cend(), isFlushed))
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
    for (const Pending &pending : std::as_const(FPending)) {
        if (isFlushed(pending))
            pending.Change.ApplyTo(base);
    }
    if (!(base == onDisk)) {
        if (!HiveFile::WriteAtomically(FFileName, RegFileWriter::Write(base, FRoot), stamp, error))
            Raise(error);
    }
    FBase = base;
    FBaseStamp = stamp;
    FLoaded = true;
    FPending.removeIf(isFlushed);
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
