#include "storage/Storage.h"

#include "storage/CompoundDocument.h"
#include "storage/CompoundFileReader.h"
#include "storage/CompoundStorage.h"

#include <QFile>
#include <QFileInfo>

namespace hx {

IStream::~IStream() = default;
IStorage::~IStorage() = default;

namespace {

// Root modes: a file is opened for reading, writing or both, in direct mode.
HRESULT CheckRootMode(quint32 Mode)
{
    if ((Mode & 0x3) == 0x3 || (Mode & STGM_TRANSACTED))
        return STG_E_INVALIDFLAG;
    return S_OK;
}

} // namespace

HRESULT StgCreateDocfile(const QString &FileName, quint32 Mode, IStoragePtr &Storage)
{
    Storage.reset();
    if (HRESULT Result = CheckRootMode(Mode); FAILED(Result))
        return Result;
    if (!cfb::AllowsWriting(Mode))
        return STG_E_INVALIDFLAG;
    if (FileName.isEmpty())
        return STG_E_INVALIDNAME;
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
    if (HRESULT Result = CheckRootMode(Mode); FAILED(Result))
        return Result;
    if (Mode & STGM_CREATE)
        return STG_E_INVALIDFLAG;
    if (FileName.isEmpty())
        return STG_E_INVALIDNAME;
    std::shared_ptr<cfb::CompoundDocument> Document;
    if (HRESULT Result = cfb::CompoundDocument::Load(FileName, Mode, Document); FAILED(Result))
        return Result;
    Storage = std::make_shared<cfb::CompoundStorage>(Document, Document->Root(), Mode, true);
    return S_OK;
}

HRESULT StgIsStorageFile(const QString &FileName)
{
    QFileInfo Info(FileName);
    if (!Info.exists())
        return STG_E_FILENOTFOUND;
    QFile File(FileName);
    if (Info.isDir() || !File.open(QIODevice::ReadOnly))
        return STG_E_ACCESSDENIED;
    const QByteArray Start = File.read(cfb::HeaderSize);
    return Start.size() == cfb::HeaderSize && cfb::HasCompoundFileSignature(Start) ? S_OK : S_FALSE;
}

} // namespace hx
