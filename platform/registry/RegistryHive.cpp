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
    switch (lock.Take(FFileName + QStringLiteral(".lock"), HiveFile::LockTimeoutMs(), error)) {
    case HiveFile::Lock::Taken:
        break;
    case HiveFile::Lock::TimedOut:
        Raise(QStringLiteral("it stays locked by another process"));
    case HiveFile::Lock::Failed:
        Raise(error);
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
        if (!(FView == FBase)) {
            if (!HiveFile::WriteAtomically(FFileName, RegFileWriter::Write(FView, FRoot), stamp,
                                           error))
                Raise(error);
        }
        FBase = FView;
        FBaseStamp = stamp;
        FPending.clear();
        return;
    }
    RegTree onDisk = FBase;
    HiveFile::Stamp stamp = FBaseStamp;
    if (!FLoaded || HiveFile::StampOf(FFileName) != FBaseStamp)
        ReadFile(onDisk, stamp);
    RegTree base = onDisk;
    for (qsizetype i = 0; i < Count; ++i)
        FPending.at(i).Change.ApplyTo(base);
    if (!(base == onDisk)) {
        if (!HiveFile::WriteAtomically(FFileName, RegFileWriter::Write(base, FRoot), stamp, error))
            Raise(error);
    }
    FBase = base;
    FBaseStamp = stamp;
    FLoaded = true;
    FPending.remove(0, Count);
    RebuildView();
}

void RegistryHive::Discard(quint64 Owner)
{
    FPending.removeIf([Owner](const Pending &Item) { return Item.Owner == Owner; });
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
