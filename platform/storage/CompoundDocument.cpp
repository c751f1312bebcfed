#include "storage/CompoundDocument.h"

#include "core/Logging.h"
#include "storage/CompoundFileReader.h"
#include "storage/CompoundFileWriter.h"
#include "storage/ErrorInfo.h"

#include <cerrno>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <unistd.h>

namespace hx::cfb {

namespace {

// The rename that replaces the file is made durable by syncing its folder.
void SyncFolder(const QString &FileName)
{
    const QByteArray Folder = QFile::encodeName(QFileInfo(FileName).absolutePath());
    const int Fd = ::open(Folder.constData(), O_RDONLY | O_DIRECTORY);
    if (Fd >= 0) {
        ::fsync(Fd);
        ::close(Fd);
    }
}

} // namespace

bool AllowsWriting(quint32 Mode)
{
    const quint32 Access = Mode & 0x3;
    return Access == STGM_WRITE || Access == STGM_READWRITE;
}

CompoundDocument::CompoundDocument(const QString &FileName, quint32 Mode, Element::Ptr Root)
    : m_fileName(FileName), m_mode(Mode), m_root(std::move(Root))
{
}

CompoundDocument::~CompoundDocument()
{
    if (m_root)
        CommitOnRelease();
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
    switch (File->TryTake(m_fileName + QStringLiteral(".lock"), Error)) {
    case ShareLock::Taken:
        m_lock = std::move(File);
        return S_OK;
    case ShareLock::Busy:
        return STG_E_SHAREVIOLATION;
    case ShareLock::Failed:
        break;
    }
    // A reader in a folder it may not write to shares the file as it can.
    if ((Error == EACCES || Error == EPERM || Error == EROFS) && !IsWritable())
        return S_OK;
    return STG_E_ACCESSDENIED;
}

HRESULT CompoundDocument::Load(const QString &FileName, quint32 Mode,
                               std::shared_ptr<CompoundDocument> &Document)
{
    Document.reset();
    QFileInfo Info(FileName);
    if (!Info.exists())
        return Info.absoluteDir().exists() ? STG_E_FILENOTFOUND : STG_E_PATHNOTFOUND;
    if (Info.isDir() || (AllowsWriting(Mode) && !Info.isWritable()))
        return STG_E_ACCESSDENIED;
    auto Opened = std::make_shared<CompoundDocument>(FileName, Mode, nullptr);
    if (HRESULT Result = Opened->Lock(); FAILED(Result))
        return Result;
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        return STG_E_ACCESSDENIED;
    const QByteArray Bytes = File.readAll();
    if (File.error() != QFileDevice::NoError)
        return STG_E_READFAULT;
    CompoundFileReader Reader(Bytes);
    if (HRESULT Result = Reader.Read(Opened->m_root); FAILED(Result))
        return SetErrorInfo(Result, Reader.Reason());
    Document = std::move(Opened);
    return S_OK;
}

HRESULT CompoundDocument::Create(const QString &FileName, quint32 Mode,
                                 std::shared_ptr<CompoundDocument> &Document)
{
    Document.reset();
    QFileInfo Info(FileName);
    if (Info.isDir() || (Info.exists() && !Info.isWritable()))
        return STG_E_ACCESSDENIED;
    if (!Info.absoluteDir().exists())
        return STG_E_PATHNOTFOUND;
    // The replacement is put in place beside the file, so its folder must take it.
    if (Info.exists() && !QFileInfo(Info.absolutePath()).isWritable())
        return STG_E_ACCESSDENIED;
    auto Created =
        std::make_shared<CompoundDocument>(FileName, Mode, Element::NewStorage(QString()));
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
    const QByteArray Bytes = WriteCompoundFile(*m_root);
    QFile File(m_fileName);
    if (!File.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return STG_E_ACCESSDENIED;
    if (File.write(Bytes) != Bytes.size() || !File.flush()) {
        const bool Full =
            File.error() == QFileDevice::ResourceError || errno == ENOSPC || errno == EDQUOT;
        File.remove(); // no half-written document under the name
        return Full ? STG_E_MEDIUMFULL : STG_E_WRITEFAULT;
    }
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
    if (m_root->HasDamage())
        return SetErrorInfo(STG_E_DOCFILECORRUPT,
                            QStringLiteral("a stream that could not be read would be lost"));
    const QByteArray Bytes = WriteCompoundFile(*m_root);
    QSaveFile File(m_fileName);
    if (!File.open(QIODevice::WriteOnly))
        return QFileInfo(m_fileName).absoluteDir().exists() ? STG_E_ACCESSDENIED
                                                            : STG_E_PATHNOTFOUND;
    if (File.write(Bytes) != Bytes.size() || !File.commit()) {
        // A full disk, or a file that may grow no further.
        const int Error = errno;
        return File.error() == QFileDevice::ResourceError || Error == ENOSPC || Error == EFBIG ||
                       Error == EDQUOT
                   ? STG_E_MEDIUMFULL
                   : STG_E_WRITEFAULT;
    }
    SyncFolder(m_fileName);
    m_dirty = false;
    return S_OK;
}

} // namespace hx::cfb
