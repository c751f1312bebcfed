// Storages and streams of a file opened for reading: children looked up by name, bytes read at
// open.

#include "storage/ReadOnlyStorage.h"

#include "storage/CompoundFileReader.h"
#include "storage/CompoundStorage.h"
#include "storage/CompoundStream.h"
#include "storage/ErrorInfo.h"

#include <typeinfo>

namespace hx::cfb {

// Serves a compound file for reading straight from the document's reader: a handle is an entry
// number, an open mode and a share of the document, so it stays usable after its parent handle
// goes. Opens by name pass through FindChild, which settles every refusal before a child handle is
// made or bytes are read. A stream receives all its bytes at open, so its reads and seeks work on
// that array. Calls that would change the file are refused. The document must already have a
// reader: the constructor dereferences it, through m_document because Document has been moved
// from.
ReadOnlyStorage::ReadOnlyStorage(std::shared_ptr<CompoundDocument> Document, quint32 Item,
                                 quint32 Mode, bool IsRoot)
    : m_document(std::move(Document)), m_reader(*m_document->Reader()), m_item(Item), m_mode(Mode),
      m_isRoot(IsRoot)
{
}

Q_ALWAYS_INLINE HRESULT ReadOnlyStorage::FindChild(const QString &Name, quint32 Mode,
                                                   bool WantStorage, quint32 &Child) const
{
    ClearErrorInfo();
    if (HRESULT Result = CheckChildMode(m_mode, Mode, false); FAILED(Result))
        return Result;
    bool Valid = false;
    // Valid is tested before Child, so a malformed name is told apart from a well-formed one that
    // is absent.
    Child = m_reader.Find(m_item, Name, Valid);
    if (!Valid)
        return STG_E_INVALIDNAME;
    // None must be ruled out first, as it is no entry that At could look up. An element of the
    // other kind counts as absent: OpenStorage on a stream's name gives STG_E_FILENOTFOUND.
    if (Child == CompoundFileReader::None || m_reader.At(Child).IsStorage != WantStorage)
        return STG_E_FILENOTFOUND;
    if (m_reader.At(Child).Damaged)
        return SetErrorInfo(STG_E_DOCFILECORRUPT,
                            QStringLiteral("stream \"%1\": %2")
                                .arg(m_reader.NameOf(Child), m_reader.DamageOf(Child)));
    return S_OK;
}

// Nothing is made in a file opened for reading; the mode says why.
HRESULT ReadOnlyStorage::RefuseCreate(quint32 Mode) const
{
    const HRESULT Result = CheckChildMode(m_mode, Mode, true);
    // A mode that passes the check is still refused, so this never returns success.
    return FAILED(Result) ? Result : STG_E_ACCESSDENIED;
}

HRESULT ReadOnlyStorage::CreateStream(const QString &, quint32 Mode, IStreamPtr &Stream)
{
    Stream.reset();
    return RefuseCreate(Mode);
}

HRESULT ReadOnlyStorage::OpenStream(const QString &Name, quint32 Mode, IStreamPtr &Stream)
{
    // Emptied before any check, so a failed open leaves no old stream in the caller's handle.
    Stream.reset();
    quint32 Child = 0;
    if (HRESULT Result = FindChild(Name, Mode, false, Child); FAILED(Result))
        return Result;
    QByteArray Data;
    // Reading here makes a file error fail the open instead of a later Read.
    if (!m_reader.ReadData(Child, Data, false))
        return STG_E_READFAULT;
    Stream = std::make_shared<ReadOnlyStream>(m_document, Child, Mode, std::move(Data));
    return S_OK;
}

HRESULT ReadOnlyStorage::ReadStream(const QString &Name, quint32 Mode, QByteArray &Data) const
{
    Data = QByteArray();
    quint32 Child = 0;
    if (HRESULT Result = FindChild(Name, Mode, false, Child); FAILED(Result))
        return Result;
    return m_reader.ReadData(Child, Data, false) ? S_OK : STG_E_READFAULT;
}

// The return value tells only whether Storage was of this type; a failed read also returns true,
// with its code in Result. On false, Result and Data are untouched and the caller has to open the
// stream itself.
bool ReadStreamInPlace(IStorage &Storage, const QString &Name, quint32 Mode, QByteArray &Data,
                       HRESULT &Result)
{
    // The type's information compared by address, without a compare of its
    // name: a copy of it elsewhere would only send the call the usual way.
    if (&typeid(Storage) != &typeid(ReadOnlyStorage))
        return false;
    Result = static_cast<const ReadOnlyStorage &>(Storage).ReadStream(Name, Mode, Data);
    return true;
}

HRESULT ReadOnlyStorage::CreateStorage(const QString &, quint32 Mode, IStoragePtr &Storage)
{
    Storage.reset();
    return RefuseCreate(Mode);
}

HRESULT ReadOnlyStorage::OpenStorage(const QString &Name, quint32 Mode, IStoragePtr &Storage)
{
    Storage.reset();
    quint32 Child = 0;
    if (HRESULT Result = FindChild(Name, Mode, true, Child); FAILED(Result))
        return Result;
    Storage = std::make_shared<ReadOnlyStorage>(m_document, Child, Mode, false);
    return S_OK;
}

HRESULT ReadOnlyStorage::DestroyElement(const QString &)
{
    return STG_E_ACCESSDENIED;
}

HRESULT ReadOnlyStorage::EnumElements(QList<STATSTG> &Elements)
{
    Elements.clear();
    const std::vector<quint32> Children = m_reader.Children(m_item);
    Elements.reserve(qsizetype(Children.size()));
    for (quint32 Child : Children) {
        STATSTG Info;
        if (!m_reader.Describe(Child, 0, Info)) {
            // The list is all or nothing: if the third of five children fails, the two already
            // added are dropped.
            Elements.clear();
            return STG_E_READFAULT;
        }
        Elements.append(std::move(Info));
    }
    return S_OK;
}

HRESULT ReadOnlyStorage::Commit(quint32)
{
    ClearErrorInfo();
    return S_OK;
}

HRESULT ReadOnlyStorage::Stat(STATSTG &Info)
{
    if (!m_reader.Describe(m_item, m_mode, Info))
        return STG_E_READFAULT;
    // Set after Describe, which fills Info and would otherwise overwrite the name.
    if (m_isRoot)
        Info.pwcsName = m_document->FileName(); // as Windows names a root opened from a file
    return S_OK;
}

ReadOnlyStream::ReadOnlyStream(std::shared_ptr<CompoundDocument> Document, quint32 Item,
                               quint32 Mode, QByteArray Data)
    : m_document(std::move(Document)), m_item(Item), m_mode(Mode), m_data(std::move(Data))
{
}

HRESULT ReadOnlyStream::Read(void *Buffer, quint32 Count, quint32 *Done)
{
    if (Done)
        *Done = 0;
    return ReadBytes(m_data, m_position, Buffer, Count, Done);
}

HRESULT ReadOnlyStream::Write(const void *, quint32, quint32 *Done)
{
    if (Done)
        *Done = 0;
    return STG_E_ACCESSDENIED;
}

HRESULT ReadOnlyStream::Seek(qint64 Move, quint32 Origin, quint64 *NewPosition)
{
    // The size is fixed for the stream's life, since Write and SetSize are refused.
    return SeekIn(quint64(m_data.size()), m_position, Move, Origin, NewPosition);
}

HRESULT ReadOnlyStream::SetSize(quint64)
{
    return STG_E_ACCESSDENIED;
}

HRESULT ReadOnlyStream::Stat(STATSTG &Info)
{
    return m_document->Reader()->Describe(m_item, m_mode, Info) ? S_OK : STG_E_READFAULT;
}

HRESULT ReadOnlyStream::Commit(quint32)
{
    return S_OK;
}

} // namespace hx::cfb
