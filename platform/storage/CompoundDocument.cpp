// A compound file loaded into memory, locked as its open mode asks, saved by an atomic rename.

#include "storage/CompoundDocument.h"

#include "core/Logging.h"
#include "core/SafeFile.h"
#include "storage/CompoundFileReader.h"
#include "storage/CompoundFileWriter.h"
#include "storage/ErrorInfo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace hx::cfb {

namespace {

// Marks the temporary copies of a save: "one.stg.tmp-XXXXXX".
const QString TemporaryMark = QStringLiteral(".tmp-");

// The rename that replaces the file is made durable by syncing its folder.
void SyncFolder(const QString &FileName)
{
    const QByteArray Folder = QFile::encodeName(QFileInfo(FileName).absolutePath());
    const int Fd = ::open(Folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Fd >= 0) {
        ::fsync(Fd);
        ::close(Fd);
    }
}

QString Quoted(const QString &Path)
{
    return u'"' + QDir::toNativeSeparators(Path) + u'"';
}

QString SystemText(int Error)
{
    return QString::fromLocal8Bit(std::strerror(Error));
}

bool IsFull(int Error)
{
    return Error == ENOSPC || Error == EFBIG || Error == EDQUOT;
}

// The mode a new file gets from the process's umask, read without changing it.
mode_t NewFileMode()
{
    mode_t Mask = 022;
    if (FILE *Status = std::fopen("/proc/self/status", "re")) {
        char Line[256];
        while (std::fgets(Line, sizeof Line, Status)) {
            unsigned Value = 0;
            if (std::sscanf(Line, "Umask: %o", &Value) == 1) {
                Mask = mode_t(Value);
                break;
            }
        }
        std::fclose(Status);
    }
    return 0666 & ~Mask;
}

bool WriteAll(int Fd, const QByteArray &Bytes)
{
    const char *Data = Bytes.constData();
    qint64 Left = Bytes.size();
    while (Left > 0) {
        const ssize_t Written = ::write(Fd, Data, size_t(Left));
        if (Written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        Data += Written;
        Left -= Written;
    }
    return true;
}

// A copy of the document beside Target, written whole and given Mode. It is
// made 0600 under a fresh name, so no one reads a half-written copy and no
// file or link left under any name is written through. On failure nothing is
// left and the result says why.
HRESULT WriteTemporary(const QString &Target, const QByteArray &Bytes, mode_t Mode, bool Sync,
                       QByteArray &TemporaryPath)
{
    TemporaryPath = QFile::encodeName(Target + TemporaryMark) + "XXXXXX";
    const int Fd = ::mkostemp(TemporaryPath.data(), O_CLOEXEC);
    if (Fd < 0) {
        const int Error = errno;
        return SetErrorInfo(IsFull(Error) ? STG_E_MEDIUMFULL : STG_E_ACCESSDENIED,
                            QStringLiteral("a new file cannot be made beside %1: %2")
                                .arg(Quoted(Target), SystemText(Error)));
    }
    bool Ok = WriteAll(Fd, Bytes) && ::fchmod(Fd, Mode) == 0 && (!Sync || ::fsync(Fd) == 0);
    const int Error = errno;
    Ok = ::close(Fd) == 0 && Ok;
    if (!Ok) {
        ::unlink(TemporaryPath.constData());
        return SetErrorInfo(
            IsFull(Error) ? STG_E_MEDIUMFULL : STG_E_WRITEFAULT,
            QStringLiteral("%1 cannot be written: %2").arg(Quoted(Target), SystemText(Error)));
    }
    return S_OK;
}

// A file a save replaces must be a regular file, and a link leads only to
// one of the saving user's own.
HRESULT CheckTarget(const QString &FileName, QString &Target)
{
    QString Reason;
    if (!SafeFile::WriteTarget(FileName, Target, Reason))
        return SetErrorInfo(STG_E_ACCESSDENIED, Quoted(FileName) + u' ' + Reason);
    struct stat Info;
    if (::stat(QFile::encodeName(Target).constData(), &Info) == 0 && !S_ISREG(Info.st_mode))
        return SetErrorInfo(STG_E_ACCESSDENIED,
                            QStringLiteral("%1 is %2, not a regular file")
                                .arg(Quoted(Target), SafeFile::KindOf(Info.st_mode)));
    return S_OK;
}

// Copies that writers killed in the middle of a save left beside the file.
// Only names of our own mark are taken: a copy the user made beside the file
// ("one.stg.backup", "ONE.STG.TMP-abcdef") is never touched. The folder is
// read as it is, without sorting or a pattern to compile, as every create
// and every open for writing does it. Called only while holding the file's lock.
void RemoveLeftovers(const QString &FileName)
{
    QString TargetName;
    if (FAILED(CheckTarget(FileName, TargetName)))
        return;
    const QFileInfo Target(TargetName);
    const QByteArray Mark = QFile::encodeName(Target.fileName() + TemporaryMark);
    DIR *Folder = ::opendir(QFile::encodeName(Target.absolutePath()).constData());
    if (!Folder)
        return;
    while (const dirent *Entry = ::readdir(Folder)) {
        // The mark and the six characters mkostemp() put in place of its X's.
        const size_t Length = std::strlen(Entry->d_name);
        if (Length != size_t(Mark.size()) + 6 ||
            std::memcmp(Entry->d_name, Mark.constData(), size_t(Mark.size())) != 0)
            continue;
        // A folder of that name is refused by the unlink and left alone.
        if (::unlinkat(::dirfd(Folder), Entry->d_name, 0) == 0)
            qCDebug(lcStorage).noquote() << "removed the copy" << QFile::decodeName(Entry->d_name)
                                         << "that an interrupted save left";
    }
    ::closedir(Folder);
}

} // namespace

CompoundDocument::CompoundDocument(const QString &FileName, quint32 Mode)
    : m_fileName(FileName), m_mode(Mode)
{
}

CompoundDocument::~CompoundDocument()
{
    if (m_root)
        CommitOnRelease();
    // Every handle kept the document, so the tree is the document's alone
    // now. When all it holds is in the pool, as after a save made it, it goes
    // with the pool's blocks: its last reference is moved where no destructor
    // runs, and no element is visited or freed one by one.
    if (m_root && m_pool.HoldsAll())
        new (m_abandonedRoot) Element::Ptr(std::move(m_root));
}

void CompoundDocument::CommitOnRelease()
{
    // One attempt for each state of the tree: a commit that failed and told
    // its caller so is not repeated behind the caller's back.
    if (!m_dirty || m_failed)
        return;
    if (const HRESULT Result = Commit(); FAILED(Result))
        qCWarning(lcStorage).noquote()
            << QStringLiteral("Changes to the compound file \"%1\" are lost: %2")
                   .arg(QDir::toNativeSeparators(m_fileName), StgErrorText(Result));
}

HRESULT CompoundDocument::Lock()
{
    const quint32 Share = m_mode & 0x70;
    if (!IsWritable() && Share != STGM_SHARE_EXCLUSIVE && Share != STGM_SHARE_DENY_WRITE)
        return S_OK;
    auto File = std::make_unique<ShareLock>();
    int Error = 0;
    QString Reason;
    const QString LockName = m_fileName + QStringLiteral(".lock");
    switch (File->TryTake(LockName, Error, Reason)) {
    case ShareLock::Taken:
        m_lock = std::move(File);
        // Under the lock no other writer is in the middle of a save.
        if (IsWritable())
            RemoveLeftovers(m_fileName);
        return S_OK;
    case ShareLock::Busy:
        return SetErrorInfo(
            STG_E_SHAREVIOLATION,
            QStringLiteral("%1 is open in another program").arg(Quoted(m_fileName)));
    case ShareLock::Failed:
        break;
    }
    // A reader in a folder it may not write to shares the file as it can.
    if ((Error == EACCES || Error == EPERM || Error == EROFS) && !IsWritable())
        return S_OK;
    return SetErrorInfo(STG_E_ACCESSDENIED,
                        QStringLiteral("its lock file %1 %2").arg(Quoted(LockName), Reason));
}

HRESULT CompoundDocument::Load(const QString &FileName, quint32 Mode,
                               std::shared_ptr<CompoundDocument> &Document)
{
    Document.reset();
    QFileInfo Info(FileName);
    if (!Info.exists())
        return Info.absoluteDir().exists() ? STG_E_FILENOTFOUND : STG_E_PATHNOTFOUND;
    // Refused before anything waits on it: a FIFO, a socket, a device, a folder.
    struct stat Kind;
    if (::stat(QFile::encodeName(FileName).constData(), &Kind) == 0 && !S_ISREG(Kind.st_mode))
        return SetErrorInfo(STG_E_ACCESSDENIED,
                            QStringLiteral("%1 is %2, not a regular file")
                                .arg(Quoted(FileName), SafeFile::KindOf(Kind.st_mode)));
    if (AllowsWriting(Mode)) {
        QString Target;
        if (HRESULT Result = CheckTarget(FileName, Target); FAILED(Result))
            return Result;
        if (!Info.isWritable())
            return SetErrorInfo(STG_E_ACCESSDENIED,
                                QStringLiteral("%1 is read-only").arg(Quoted(FileName)));
    }
    auto Opened = std::make_shared<CompoundDocument>(FileName, Mode);
    if (HRESULT Result = Opened->Lock(); FAILED(Result))
        return Result;
    QString Reason;
    const int Fd = SafeFile::OpenRegular(FileName, false, 0, Reason);
    if (Fd < 0)
        return SetErrorInfo(STG_E_ACCESSDENIED, Quoted(FileName) + u' ' + Reason);
    auto Reader = std::make_unique<CompoundFileReader>();
    if (!Reader->Bytes().Open(Fd, Reason))
        return SetErrorInfo(STG_E_READFAULT,
                            QStringLiteral("%1 cannot be read: %2").arg(Quoted(FileName), Reason));
    if (HRESULT Result = Reader->Read(); FAILED(Result))
        return SetErrorInfo(Result, Reader->Reason());
    // A file to change is held as elements; one only read keeps its reader.
    if (Opened->IsWritable()) {
        if (HRESULT Result = Reader->BuildTree(Opened->m_pool, Opened->m_root); FAILED(Result))
            return SetErrorInfo(Result, QStringLiteral("%1 cannot be read").arg(Quoted(FileName)));
    } else {
        Opened->m_reader = std::move(Reader);
    }
    Document = std::move(Opened);
    return S_OK;
}

HRESULT CompoundDocument::Create(const QString &FileName, quint32 Mode,
                                 std::shared_ptr<CompoundDocument> &Document)
{
    Document.reset();
    QFileInfo Info(FileName);
    QString Target;
    if (HRESULT Result = CheckTarget(FileName, Target); FAILED(Result))
        return Result;
    if (Info.exists() && !Info.isWritable())
        return SetErrorInfo(STG_E_ACCESSDENIED,
                            QStringLiteral("%1 is read-only").arg(Quoted(FileName)));
    if (!Info.absoluteDir().exists())
        return STG_E_PATHNOTFOUND;
    // The replacement is put in place beside the file, so its folder must take it.
    if (Info.exists() && !QFileInfo(Info.absolutePath()).isWritable())
        return STG_E_ACCESSDENIED;
    auto Created = std::make_shared<CompoundDocument>(FileName, Mode);
    Created->m_root = Element::NewStorage(Created->m_pool, QString());
    if (HRESULT Result = Created->Lock(); FAILED(Result))
        return Result;
    // The document reaches the disk durably once, when it is committed. A new
    // name exists at once, as an empty document not yet synced; a file being
    // replaced keeps its old contents until the commit puts the new ones in
    // their place, so a crash in between leaves one or the other whole.
    if (!Info.exists()) {
        if (HRESULT Result = Created->WriteNewFile(); FAILED(Result))
            return Result;
    }
    Created->m_dirty = true;
    Document = std::move(Created);
    return S_OK;
}

HRESULT CompoundDocument::WriteNewFile() const
{
    // Written whole beside the name first and then put in place only if the
    // name is still free: a create that fails, for a full disk or a kill,
    // leaves no empty or cut file that later creates would stumble on.
    QByteArray Bytes;
    WriteCompoundFile(*m_root, Bytes); // a new tree is whole
    QByteArray TemporaryPath;
    if (HRESULT Result = WriteTemporary(m_fileName, Bytes, NewFileMode(), false, TemporaryPath);
        FAILED(Result))
        return Result;
    const QByteArray Path = QFile::encodeName(m_fileName);
    int Error = 0;
    if (::renameat2(AT_FDCWD, TemporaryPath.constData(), AT_FDCWD, Path.constData(),
                    RENAME_NOREPLACE) != 0) {
        Error = errno;
        // A file system without the no-replace rename: a hard link fails as well
        // when the name is taken.
        if ((Error == EINVAL || Error == ENOSYS) &&
            ::link(TemporaryPath.constData(), Path.constData()) == 0)
            Error = 0;
        else if (Error == EINVAL || Error == ENOSYS)
            Error = errno;
        ::unlink(TemporaryPath.constData());
    }
    if (Error == EEXIST)
        return SetErrorInfo(
            STG_E_FILEALREADYEXISTS,
            QStringLiteral("%1 was made by another program meanwhile").arg(Quoted(m_fileName)));
    if (Error != 0)
        return SetErrorInfo(
            IsFull(Error) ? STG_E_MEDIUMFULL : STG_E_ACCESSDENIED,
            QStringLiteral("%1 cannot be made: %2").arg(Quoted(m_fileName), SystemText(Error)));
    return S_OK;
}

bool CompoundDocument::IsWritable() const
{
    return AllowsWriting(m_mode);
}

HRESULT CompoundDocument::Commit()
{
    if (!m_dirty)
        return S_OK;
    const HRESULT Result = Save();
    m_failed = FAILED(Result);
    return Result;
}

HRESULT CompoundDocument::Save()
{
    if (!IsWritable())
        return STG_E_ACCESSDENIED;
    // A stream that could not be read is kept in the file only as long as nothing
    // rewrites it; rather than drop it, refuse to write until it is replaced.
    QByteArray Bytes;
    if (!WriteCompoundFile(*m_root, Bytes))
        return SetErrorInfo(STG_E_DOCFILECORRUPT,
                            QStringLiteral("a stream that could not be read would be lost"));
    QString Target;
    if (HRESULT Result = CheckTarget(m_fileName, Target); FAILED(Result))
        return Result;
    if (!QFileInfo(Target).absoluteDir().exists())
        return STG_E_PATHNOTFOUND;
    struct stat Old;
    const mode_t Mode = ::stat(QFile::encodeName(Target).constData(), &Old) == 0
                            ? mode_t(Old.st_mode & 07777)
                            : NewFileMode();
    QByteArray TemporaryPath;
    if (HRESULT Result = WriteTemporary(Target, Bytes, Mode, true, TemporaryPath); FAILED(Result))
        return Result;
    if (::rename(TemporaryPath.constData(), QFile::encodeName(Target).constData()) != 0) {
        const int Error = errno;
        ::unlink(TemporaryPath.constData());
        return SetErrorInfo(
            STG_E_WRITEFAULT,
            QStringLiteral("%1 cannot be replaced: %2").arg(Quoted(Target), SystemText(Error)));
    }
    SyncFolder(Target);
    m_dirty = false;
    return S_OK;
}

} // namespace hx::cfb
