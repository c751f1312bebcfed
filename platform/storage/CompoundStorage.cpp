// A storage's calls on its element: its children created, opened, removed and listed; commit.

#include "storage/CompoundStorage.h"

#include "storage/CompoundStream.h"
#include "storage/ErrorInfo.h"

#include <iterator>
#include <limits>
#include <typeinfo>

namespace hx::cfb {

STATSTG ElementInfo(const Element &Item, quint32 Mode)
{
    STATSTG Info;
    Info.pwcsName = Item.Name.ToString();
    Info.type = Item.IsStorage ? STGTY_STORAGE : STGTY_STREAM;
    Info.cbSize = Item.IsStorage ? 0 : quint64(Item.Data.size());
    Info.mtime = Item.ModifiedTime;
    Info.ctime = Item.CreationTime;
    Info.grfMode = Mode;
    Info.clsid = Item.Clsid;
    Info.grfStateBits = Item.StateBits;
    return Info;
}

CompoundStorage::CompoundStorage(std::shared_ptr<CompoundDocument> Document, Element::Ptr Item,
                                 quint32 Mode, bool IsRoot)
    : m_document(std::move(Document)), m_item(std::move(Item)), m_mode(Mode), m_isRoot(IsRoot)
{
}

CompoundStorage::~CompoundStorage()
{
    if (m_isRoot)
        m_document->CommitOnRelease();
}

HRESULT CompoundStorage::PrepareCreate(QStringView Name, quint32 Mode,
                                       Element::Children::iterator &Place)
{
    if (m_item->Removed)
        return STG_E_REVERTED;
    if (HRESULT Result = CheckChildMode(m_mode, Mode, true); FAILED(Result))
        return Result;
    if (!IsValidElementName(Name))
        return STG_E_INVALIDNAME;
    // Where the name is, or would go: the new child is put there without a
    // second search.
    Element::Children &Items = m_item->Items;
    // A save makes its children in name order most often: a name after the
    // last child goes at the end without a search from the top.
    if (Items.empty() || Items.key_comp()(std::prev(Items.end())->first, Name)) {
        Place = Items.end();
        return S_OK;
    }
    Place = Items.lower_bound(Name);
    if (Place != Items.end() && !Items.key_comp()(Name, Place->first)) {
        if (!(Mode & STGM_CREATE))
            return STG_E_FILEALREADYEXISTS;
        Place->second->MarkRemoved();
        Place = Items.erase(Place);
    }
    return S_OK;
}

HRESULT CompoundStorage::FindChild(const QString &Name, quint32 Mode, bool WantStorage,
                                   Element::Ptr &Child) const
{
    ClearErrorInfo();
    if (m_item->Removed)
        return STG_E_REVERTED;
    if (HRESULT Result = CheckChildMode(m_mode, Mode, false); FAILED(Result))
        return Result;
    if (!IsValidElementName(Name))
        return STG_E_INVALIDNAME;
    Child = m_item->Find(Name);
    if (!Child || Child->IsStorage != WantStorage)
        return STG_E_FILENOTFOUND;
    if (Child->IsDamaged())
        return SetErrorInfo(
            STG_E_DOCFILECORRUPT,
            QStringLiteral("stream \"%1\": %2").arg(Child->Name.ToString(), Child->Damage));
    return S_OK;
}

HRESULT CompoundStorage::CreateStream(const QString &Name, quint32 Mode, IStreamPtr &Stream)
{
    Stream.reset();
    Element::Children::iterator Place;
    if (HRESULT Result = PrepareCreate(Name, Mode, Place); FAILED(Result))
        return Result;
    Element::Ptr Child = Element::NewStream(m_document->Pool(), Name);
    m_item->Items.emplace_hint(Place, Child->Name, Child);
    m_document->Touch();
    Stream = std::make_shared<CompoundStream>(m_document, std::move(Child), Mode);
    return S_OK;
}

bool CompoundStorage::AppendStorageWithStream(QStringView Name, QStringView StreamName,
                                              quint32 Mode, const char *Bytes, qsizetype Count)
{
    // Each check the three calls would make, before anything changes; the
    // new storage's own mode is Mode, which allows the stream and its write.
    if (Count <= 0 || Count > std::numeric_limits<int>::max() || !IsValidElementName(StreamName))
        return false;
    // The storage's own checks; without STGM_CREATE a name that is taken
    // stays where it is, and only a place at the end is taken here.
    Element::Children &Items = m_item->Items;
    Element::Children::iterator Place;
    if (FAILED(PrepareCreate(Name, Mode & ~STGM_CREATE, Place)) || Place != Items.end())
        return false;
    Element::Ptr Folder = Element::NewStorage(m_document->Pool(), Name);
    Element::Ptr Stream = Element::NewStream(m_document->Pool(), StreamName);
    Stream->SetPooledData(Bytes, Count);
    const PooledName StreamKey = Stream->Name;
    Folder->Items.emplace_hint(Folder->Items.end(), StreamKey, std::move(Stream));
    const PooledName FolderKey = Folder->Name;
    Items.emplace_hint(Items.end(), FolderKey, std::move(Folder));
    m_document->Touch();
    return true;
}

bool AppendStorageWithStream(IStorage &Storage, QStringView Name, QStringView StreamName,
                             quint32 Mode, const char *Bytes, qsizetype Count)
{
    // Compared by address, as the read in place does: a copy of the type's
    // information elsewhere only sends the call the usual way.
    if (&typeid(Storage) != &typeid(CompoundStorage))
        return false;
    return static_cast<CompoundStorage &>(Storage).AppendStorageWithStream(Name, StreamName, Mode,
                                                                           Bytes, Count);
}

HRESULT CompoundStorage::OpenStream(const QString &Name, quint32 Mode, IStreamPtr &Stream)
{
    Stream.reset();
    Element::Ptr Child;
    if (HRESULT Result = FindChild(Name, Mode, false, Child); FAILED(Result))
        return Result;
    Stream = std::make_shared<CompoundStream>(m_document, Child, Mode);
    return S_OK;
}

HRESULT CompoundStorage::CreateStorage(const QString &Name, quint32 Mode, IStoragePtr &Storage)
{
    Storage.reset();
    Element::Children::iterator Place;
    if (HRESULT Result = PrepareCreate(Name, Mode, Place); FAILED(Result))
        return Result;
    Element::Ptr Child = Element::NewStorage(m_document->Pool(), Name);
    m_item->Items.emplace_hint(Place, Child->Name, Child);
    m_document->Touch();
    Storage = std::make_shared<CompoundStorage>(m_document, std::move(Child), Mode, false);
    return S_OK;
}

HRESULT CompoundStorage::OpenStorage(const QString &Name, quint32 Mode, IStoragePtr &Storage)
{
    Storage.reset();
    Element::Ptr Child;
    if (HRESULT Result = FindChild(Name, Mode, true, Child); FAILED(Result))
        return Result;
    Storage = std::make_shared<CompoundStorage>(m_document, Child, Mode, false);
    return S_OK;
}

HRESULT CompoundStorage::DestroyElement(const QString &Name)
{
    if (m_item->Removed)
        return STG_E_REVERTED;
    if (!AllowsWriting(m_mode))
        return STG_E_ACCESSDENIED;
    if (!IsValidElementName(Name))
        return STG_E_INVALIDNAME;
    auto It = m_item->Items.find(Name);
    if (It == m_item->Items.end())
        return STG_E_FILENOTFOUND;
    It->second->MarkRemoved();
    m_item->Items.erase(It);
    m_document->Touch();
    return S_OK;
}

HRESULT CompoundStorage::EnumElements(QList<STATSTG> &Elements)
{
    Elements.clear();
    if (m_item->Removed)
        return STG_E_REVERTED;
    for (const auto &[Name, Child] : m_item->Items)
        Elements.append(ElementInfo(*Child, 0));
    return S_OK;
}

HRESULT CompoundStorage::Commit(quint32)
{
    ClearErrorInfo();
    if (m_item->Removed)
        return STG_E_REVERTED;
    if (!m_document->IsDirty())
        return S_OK;
    if (!AllowsWriting(m_mode))
        return STG_E_ACCESSDENIED;
    return m_document->Commit();
}

HRESULT CompoundStorage::Stat(STATSTG &Info)
{
    if (m_item->Removed)
        return STG_E_REVERTED;
    Info = ElementInfo(*m_item, m_mode);
    if (m_isRoot)
        Info.pwcsName = m_document->FileName(); // as Windows names a root opened from a file
    return S_OK;
}

} // namespace hx::cfb
