// Compound files created, opened and recognised, and the words for each result code.

#include "hx/Storage.h"

#include "core/SafeFile.h"
#include "storage/CompoundDocument.h"
#include "storage/CompoundFileReader.h"
#include "storage/CompoundStorage.h"
#include "storage/ErrorInfo.h"
#include "storage/ReadOnlyStorage.h"

#include <cerrno>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace hx {

IStream::~IStream() = default;
IStorage::~IStorage() = default;

namespace {

// Root modes: a file is opened for reading, writing or both, in direct mode.
HRESULT CheckRootMode(quint32 Mode)
{
    // The low two bits hold the access: 0 reads, 1 writes, 2 does both, and 3 names none of them.
    // STGM_READWRITE with STGM_SHARE_EXCLUSIVE is 0x12, whose low bits give 2, so it passes.
    if ((Mode & 0x3) == 0x3 || (Mode & STGM_TRANSACTED))
        return STG_E_INVALIDFLAG;
    return S_OK;
}

} // namespace

HRESULT StgCreateDocfile(const QString &FileName, quint32 Mode, IStoragePtr &Storage)
{
    // Reset before any check, so a failed call leaves the caller with null and not with an older
    // storage. If that was the last reference, the older storage is gone before the new file is
    // touched.
    Storage.reset();
    cfb::ClearErrorInfo();
    if (HRESULT Result = CheckRootMode(Mode); FAILED(Result))
        return Result;
    if (!cfb::AllowsWriting(Mode))
        return STG_E_INVALIDFLAG;
    if (FileName.isEmpty())
        return STG_E_INVALIDNAME;
    // With STGM_CREATE an existing file gets past this test and Create deals with it.
    if (QFileInfo::exists(FileName) && !(Mode & STGM_CREATE))
        return STG_E_FILEALREADYEXISTS;
    std::shared_ptr<cfb::CompoundDocument> Document;
    // The new file exists at once, empty, as the platform's call leaves it.
    if (HRESULT Result = cfb::CompoundDocument::Create(FileName, Mode, Document); FAILED(Result))
        return Result;
    Storage = std::make_shared<cfb::CompoundStorage>(Document, Document->Root(), Mode, true);
    return S_OK;
}

HRESULT StgOpenStorage(const QString &FileName, quint32 Mode, IStoragePtr &Storage)
{
    Storage.reset();
    cfb::ClearErrorInfo();
    if (HRESULT Result = CheckRootMode(Mode); FAILED(Result))
        return Result;
    // Opening works on a file that is already there, so a flag that asks for a new one is refused.
    if (Mode & STGM_CREATE)
        return STG_E_INVALIDFLAG;
    if (FileName.isEmpty())
        return STG_E_INVALIDNAME;
    std::shared_ptr<cfb::CompoundDocument> Document;
    if (HRESULT Result = cfb::CompoundDocument::Load(FileName, Mode, Document); FAILED(Result)) {
        // The error info was cleared on entry, so a reason found here belongs to this call.
        if (const StgErrorInfo Info = StgGetErrorInfo(); !Info.Reason.isEmpty())
            qCDebug(lcStorage).noquote() << "refused" << FileName << "-" << Info.Reason;
        return Result;
    }
    // A document with a root element gets the storage that works on elements. Without one, the
    // storage looks its children up in the reader's index, starting at item 0, the root.
    if (Document->Root())
        Storage = std::make_shared<cfb::CompoundStorage>(Document, Document->Root(), Mode, true);
    else
        Storage = std::make_shared<cfb::ReadOnlyStorage>(Document, 0, Mode, true);
    return S_OK;
}

HRESULT StgIsStorageFile(const QString &FileName)
{
    cfb::ClearErrorInfo();
    // Opened without waiting: a FIFO or a device is refused, not waited on.
    QString Reason;
    int Error = 0;
    const int Fd = SafeFile::OpenRegular(FileName, false, 0, Reason, &Error);
    if (Fd < 0 && Error == ENOENT)
        return STG_E_FILENOTFOUND;
    // Any failure but a missing file is reported as denied access, with the cause kept in the
    // error info.
    if (Fd < 0)
        return cfb::SetErrorInfo(STG_E_ACCESSDENIED,
                                 QStringLiteral("\"%1\" %2").arg(FileName, Reason));
    QFile File;
    // Once open succeeds, File closes the descriptor on return; until then it must be closed by
    // hand.
    if (!File.open(Fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(Fd);
        return STG_E_ACCESSDENIED;
    }
    const QByteArray Start = File.read(cfb::HeaderSize);
    // A file shorter than a header gives S_FALSE, which counts as success: callers must compare
    // with S_OK, not use SUCCEEDED. Only the start is examined, so a file accepted here can still
    // fail to open.
    return Start.size() == cfb::HeaderSize && cfb::HasCompoundFileSignature(Start) ? S_OK : S_FALSE;
}

// The texts are lower-case phrases without a full stop, so that callers can build them into longer
// messages.
QString StgErrorText(HRESULT Result)
{
    switch (Result) {
    case S_OK:
        return QStringLiteral("the operation completed");
    case STG_E_FILENOTFOUND:
        return QStringLiteral("the file cannot be found");
    case STG_E_PATHNOTFOUND:
        return QStringLiteral("the path cannot be found");
    case STG_E_ACCESSDENIED:
        return QStringLiteral("access is denied");
    case STG_E_INSUFFICIENTMEMORY:
        return QStringLiteral("there is not enough memory");
    case STG_E_WRITEFAULT:
        return QStringLiteral("the file cannot be written");
    case STG_E_READFAULT:
        return QStringLiteral("the file cannot be read");
    case STG_E_SHAREVIOLATION:
    case STG_E_LOCKVIOLATION:
        return QStringLiteral("the file is in use by another program");
    case STG_E_FILEALREADYEXISTS:
        return QStringLiteral("the file already exists");
    case STG_E_MEDIUMFULL:
        return QStringLiteral("there is not enough space on the disk");
    case STG_E_INVALIDHEADER:
    case STG_E_DOCFILECORRUPT:
        return QStringLiteral("the file is damaged");
    case STG_E_INVALIDNAME:
        return QStringLiteral("the name is not valid");
    case STG_E_REVERTED:
        return QStringLiteral("the element has been removed");
    default:
        // Codes without words are shown as eight hex digits, zero-padded: S_FALSE gives "error
        // 0x00000001".
        return QStringLiteral("error 0x%1").arg(quint32(Result), 8, 16, QLatin1Char('0'));
    }
}

} // namespace hx
