// One storage or stream of a compound file held in memory, with its children or its bytes.

#pragma once

#include "storage/ElementName.h"
#include "storage/ElementPool.h"

#include <array>
#include <map>
#include <memory>
#include <QByteArray>
#include <QString>

namespace hx::cfb {

// One element of a compound file held in memory: a storage with its children, or a
// stream with its bytes. The root is a storage.
struct Element
{
    using Ptr = std::shared_ptr<Element>;
    using Children =
        std::map<PooledName, Ptr, ElementNameLess, PoolAllocator<std::pair<const PooledName, Ptr>>>;

    PooledName Name;
    bool IsStorage = false;
    QByteArray Data;
    std::array<quint8, 16> Clsid{};
    quint32 StateBits = 0;
    quint64 CreationTime = 0;
    quint64 ModifiedTime = 0;
    // Why the file's bytes of this stream could not be read (a broken sector
    // chain); empty when it was read. A damaged stream cannot be opened.
    QString Damage;
    // Destroyed while a handle to it was still open.
    bool Removed = false;
    Children Items;
    // A stream written whole at once keeps its bytes in the pool, and Data is
    // a view of them (nothing outside the document sees Data itself); null
    // once Data has bytes of its own.
    char *PooledBytes = nullptr;
    qsizetype PooledSize = 0;

    // Elements are made by NewStorage and NewStream, in their document's pool.
    explicit Element(ElementPool &Pool) : Items(Children::allocator_type(Pool)) {}
    ~Element();
    Element(const Element &) = delete;
    Element &operator=(const Element &) = delete;

    static Ptr NewStorage(ElementPool &Pool, QStringView Name);
    static Ptr NewStream(ElementPool &Pool, QStringView Name);

    // Data becomes a copy of Count bytes kept in the pool.
    void SetPooledData(const char *Bytes, qsizetype Count);
    // Gives Data bytes of its own, before they change.
    void OwnData();

    Ptr Find(QStringView ChildName) const;
    bool IsDamaged() const { return !Damage.isEmpty(); }
    void MarkRemoved();
};

// How many elements ahead a walk over many of them asks for the next one's
// memory, and the asking: an element's fields span three cache lines.
constexpr size_t PrefetchAhead = 8;
inline void PrefetchBytes(const void *Address)
{
#if defined(__GNUC__)
    __builtin_prefetch(Address);
#else
    Q_UNUSED(Address);
#endif
}
inline void PrefetchElement(const Element *Item)
{
    const char *At = reinterpret_cast<const char *>(Item);
    for (size_t Line = 0; Line < sizeof(Element); Line += 64)
        PrefetchBytes(At + Line);
}

} // namespace hx::cfb
