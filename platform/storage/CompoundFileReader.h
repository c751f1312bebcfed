// The reader that checks a compound file whole, refusing damage with a reason, and then finds its
// elements.

#pragma once

#include "hx/Storage.h"
#include "storage/CompoundFileFormat.h"
#include "storage/Element.h"
#include "storage/FileBytes.h"

#include <array>
#include <atomic>
#include <QHash>
#include <QString>
#include <vector>

namespace hx::cfb {

// Reads a compound file. Every index, chain and size is checked against the file
// before it is used, and every sector may belong to one chain only, so a damaged
// file cannot make it loop or allocate more than the file holds. Damage to the
// header, the allocation tables or the directory fails the whole file; a stream
// whose own chain is broken is kept, marked damaged. Each refusal says which
// check failed, in the manner of olefile's defect messages.
//
// A file that passes is kept as a compact index of its elements (no element,
// name or copy of the bytes is made for each): a storage's children are found
// by a hash of their case-folded names, and a stream's bytes are read when it
// is opened. BuildTree makes the elements of all of it, for a file to change.
class CompoundFileReader
{
public:
    // One element of the file, numbered as its directory entry. Number 0 is
    // the root; an entry that no link reaches has an item with no name.
    struct Item
    {
        quint32 Id = 0;     // its directory entry
        quint32 Parent = 0; // the number of its storage
        quint32 Name = 0;   // where its name begins: see NameUnits
        quint32 Start = 0;  // a stream's first sector
        quint32 Size = 0;   // a stream's size; 0 when damaged
        quint8 NameLength = 0;
        quint8 Tag = 0; // the top byte of its hash: most other names fail on it
        bool IsStorage = false;
        bool Damaged = false;
    };
    static constexpr quint32 None = 0xFFFFFFFF;

    CompoundFileReader() = default;
    CompoundFileReader(const CompoundFileReader &) = delete;
    CompoundFileReader &operator=(const CompoundFileReader &) = delete;

    // The file to read; Read checks it.
    FileBytes &Bytes() { return m_bytes; }
    HRESULT Read();
    // Why Read failed, in words; empty after a read that succeeded.
    const QString &Reason() const { return m_reason; }

    const Item &At(quint32 Number) const { return m_items[Number]; }
    bool IsLinked(quint32 Number) const { return m_items[Number].NameLength > 0; }
    QString NameOf(quint32 Number) const;
    // The child of the storage Parent called Name (in the format's case-blind
    // comparison), or None. Valid tells whether Name is one that an element
    // can have (IsValidElementName); one that is not finds nothing.
    quint32 Find(quint32 Parent, const QString &Name, bool &Valid) const;
    // The children of Parent in the format's name order.
    std::vector<quint32> Children(quint32 Parent) const;
    // Why a damaged stream's bytes could not be read.
    QString DamageOf(quint32 Number) const { return m_damage.value(Number); }
    // Fills Info as Stat reports the element; false when the file cannot be read.
    bool Describe(quint32 Number, quint32 Mode, STATSTG &Info) const;
    // A stream's bytes. Unless Own is set they may be a view into the file held
    // in memory, which lives as long as the reader. False when the file cannot
    // be read.
    bool ReadData(quint32 Number, QByteArray &Data, bool Own) const;
    // The elements of the whole file, made in Pool.
    HRESULT BuildTree(ElementPool &Pool, Element::Ptr &Root) const;

private:
    HRESULT Refuse(HRESULT Result, const QString &Reason);
    HRESULT ReadHeader();
    HRESULT ReadFat();
    HRESULT ReadDirectory();
    HRESULT ReadMiniStream();
    HRESULT BuildIndex();
    HRESULT AddItem(quint32 Id, quint32 Parent, const char *Raw);
    // Checks the chain of a stream's sectors and claims them; returns why its
    // bytes cannot be read, empty when they can.
    QString ClaimStreamData(quint64 Size, quint32 Start);

    // Walks a chain of sectors in Table, claiming each one, and lists them in
    // Chain unless it is null. Stops after Needed sectors, or at the end of the
    // chain when Needed is 0. Returns why the chain is broken, empty when it is
    // whole; a broken chain claims nothing.
    QString WalkChain(quint32 Start, quint64 Needed, const std::vector<quint32> &Table,
                      std::vector<bool> &Claimed, std::vector<quint32> *Chain) const;
    // Directory entry Id: in place when the file is held whole, else in Buffer.
    // Null when the file cannot be read.
    const char *Entry(quint32 Id, char *Buffer) const;
    quint64 SectorOffset(quint32 Sector) const { return quint64(Sector + 1) << m_sectorShift; }
    // The hash of a child of Parent by its folded name, of Length code units
    // stored little-endian at Units, read in whole words of four: the bytes
    // up to the next whole word must be readable.
    static quint32 Hash(quint32 Parent, const char *Units, qsizetype Length);
    bool SameName(quint32 Number, const char16_t *Name, qsizetype Length) const;
    // An item's name: read in place from its directory entry when the file is
    // held whole and the entry lies inside it, else from the copies in m_names.
    const char16_t *NameUnits(const Item &It) const
    {
        if (It.Name & CopiedName)
            return m_names.data() + (It.Name & ~CopiedName);
        return reinterpret_cast<const char16_t *>(m_bytes.Whole().constData()) + It.Name;
    }
    static constexpr quint32 CopiedName = 0x80000000;

    FileBytes m_bytes;
    std::array<char, HeaderSize> m_header{};
    quint32 m_majorVersion = 3;
    quint32 m_sectorShift = 9;
    quint32 m_sectorSize = 512;
    quint64 m_sectorCount = 0;
    quint64 m_entryCount = 0;
    quint64 m_miniStreamSize = 0;
    std::vector<quint32> m_fat;
    std::vector<quint32> m_miniFat;
    std::vector<quint32> m_directoryChain;
    std::vector<quint32> m_miniStreamChain;
    // Only while Read checks the file.
    std::vector<bool> m_claimed;
    std::vector<bool> m_miniClaimed;

    std::vector<Item> m_items;
    // The names that could not be read in place.
    std::vector<char16_t> m_names;
    // The item found by the last lookup; a reader may be shared
    // by the handles of several threads.
    mutable std::atomic<quint32> m_lastFound{0};
    // Item number + 1 by the hash of its storage and folded name; 0 is free.
    std::vector<quint32> m_slots;
    QHash<quint32, QString> m_damage;
    // Each storage's children in name order, from m_childStart[Number]; made
    // at the first listing.
    mutable std::vector<quint32> m_childStart;
    mutable std::vector<quint32> m_children;
    QString m_reason;
};

// True when the bytes begin as a compound file does.
bool HasCompoundFileSignature(const QByteArray &Start);

} // namespace hx::cfb
