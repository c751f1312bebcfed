// A storage inside a compound file, as the handles that callers open see it.

#pragma once

#include "hx/Storage.h"
#include "storage/CompoundDocument.h"
#include "storage/Element.h"

namespace hx::cfb {

// A storage of a compound file. The root's handle writes the file back when it
// is released; any handle keeps the file's tree alive.
class CompoundStorage : public IStorage
{
public:
    CompoundStorage(std::shared_ptr<CompoundDocument> Document, Element::Ptr Item, quint32 Mode,
                    bool IsRoot);
    ~CompoundStorage() override;

    HRESULT CreateStream(const QString &Name, quint32 Mode, IStreamPtr &Stream) override;
    HRESULT OpenStream(const QString &Name, quint32 Mode, IStreamPtr &Stream) override;
    HRESULT CreateStorage(const QString &Name, quint32 Mode, IStoragePtr &Storage) override;
    HRESULT OpenStorage(const QString &Name, quint32 Mode, IStoragePtr &Storage) override;
    HRESULT DestroyElement(const QString &Name) override;
    HRESULT EnumElements(QList<STATSTG> &Elements) override;
    HRESULT Commit(quint32 Flags) override;
    HRESULT Stat(STATSTG &Info) override;

    // Makes the storage Name holding one stream StreamName of Count bytes, as
    // CreateStorage, CreateStream in it and one Write would, with no handle
    // made, when Name sorts after every child (a save makes them in that
    // order) and each call would succeed. False, with nothing changed, in any
    // other case, which the caller takes the usual way.
    bool AppendStorageWithStream(QStringView Name, QStringView StreamName, quint32 Mode,
                                 const char *Bytes, qsizetype Count);

private:
    // Checks that Name may be made and clears its place; Place is where it goes.
    HRESULT PrepareCreate(QStringView Name, quint32 Mode, Element::Children::iterator &Place);
    HRESULT FindChild(const QString &Name, quint32 Mode, bool WantStorage,
                      Element::Ptr &Child) const;

    std::shared_ptr<CompoundDocument> m_document;
    // After the document, so it goes first: its memory is the document's pool.
    Element::Ptr m_item;
    quint32 m_mode;
    bool m_isRoot;
};

// Elements inside a file are opened exclusively and never with more access than
// their storage (open in StorageMode) has; transacted mode is not offered. Every
// open by name checks it: inline.
inline HRESULT CheckChildMode(quint32 StorageMode, quint32 Mode, bool Creating)
{
    if ((Mode & 0x70) != STGM_SHARE_EXCLUSIVE || (Mode & STGM_TRANSACTED) || (Mode & 0x3) == 0x3)
        return STG_E_INVALIDFLAG;
    if (!Creating && (Mode & STGM_CREATE))
        return STG_E_INVALIDFLAG;
    if ((Creating || AllowsWriting(Mode)) && !AllowsWriting(StorageMode))
        return STG_E_ACCESSDENIED;
    if (Creating && !AllowsWriting(Mode))
        return STG_E_INVALIDFLAG;
    return S_OK;
}

// For a caller that saves many small streams, each in a new storage of its
// own: CompoundStorage::AppendStorageWithStream when Storage is a storage of a
// file opened for writing; false for any other storage, which is left untouched.
bool AppendStorageWithStream(IStorage &Storage, QStringView Name, QStringView StreamName,
                             quint32 Mode, const char *Bytes, qsizetype Count);

// Fills Info for an element as Stat and EnumElements report it.
STATSTG ElementInfo(const Element &Item, quint32 Mode);

} // namespace hx::cfb
