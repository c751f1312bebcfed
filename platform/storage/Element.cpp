// Elements made, found by name, checked for damage and taken apart without deep recursion.

#include "storage/Element.h"

#include <cstring>
#include <vector>

namespace hx::cfb {

namespace {

// A copy of Name's code units in the pool; the root's empty name takes none.
PooledName PoolName(ElementPool &Pool, QStringView Name)
{
    if (Name.isEmpty())
        return PooledName();
    const size_t Bytes = size_t(Name.size()) * sizeof(char16_t);
    auto *Units = static_cast<char16_t *>(Pool.Allocate(Bytes));
    std::memcpy(Units, Name.utf16(), Bytes);
    return PooledName(Units, Name.size());
}

} // namespace

Element::Ptr Element::NewStorage(ElementPool &Pool, QStringView Name)
{
    auto E = std::allocate_shared<Element>(PoolAllocator<Element>(Pool), Pool);
    E->Name = PoolName(Pool, Name);
    E->IsStorage = true;
    return E;
}

Element::Ptr Element::NewStream(ElementPool &Pool, QStringView Name)
{
    auto E = std::allocate_shared<Element>(PoolAllocator<Element>(Pool), Pool);
    E->Name = PoolName(Pool, Name);
    return E;
}

void Element::SetPooledData(const char *Bytes, qsizetype Count)
{
    ElementPool &Pool = *Items.get_allocator().Pool();
    if (PooledBytes)
        Pool.Free(PooledBytes, size_t(PooledSize));
    char *Kept = static_cast<char *>(Pool.Allocate(size_t(Count)));
    std::memcpy(Kept, Bytes, size_t(Count));
    Data = QByteArray::fromRawData(Kept, Count);
    PooledBytes = Kept;
    PooledSize = Count;
}

void Element::OwnData()
{
    ElementPool &Pool = *Items.get_allocator().Pool();
    Pool.NoteMemoryOutside();
    if (!PooledBytes)
        return;
    Data = QByteArray(PooledBytes, PooledSize);
    Pool.Free(PooledBytes, size_t(PooledSize));
    PooledBytes = nullptr;
    PooledSize = 0;
}

Element::Ptr Element::Find(QStringView ChildName) const
{
    auto It = Items.find(ChildName);
    return It == Items.end() ? nullptr : It->second;
}

// A file can nest storages many thousands of levels deep, so whole subtrees are
// walked and taken apart with a list of their own rather than by recursion, which
// would run out of stack.

Element::~Element()
{
    ElementPool &Pool = *Items.get_allocator().Pool();
    if (PooledBytes)
        Pool.Free(PooledBytes, size_t(PooledSize));
    if (Name.Size() > 0)
        Pool.Free(const_cast<char16_t *>(Name.Units()), size_t(Name.Size()) * sizeof(char16_t));
    std::vector<Ptr> Pending;
    auto TakeChildren = [&Pending](Children &From) {
        for (auto &[Name, Child] : From)
            Pending.push_back(std::move(Child));
        From.clear();
    };
    TakeChildren(Items);
    while (!Pending.empty()) {
        // The elements of a large tree lie all over the heap: what the ones a
        // few steps ahead free is fetched while this one goes, in stages, each
        // reading what the stage before fetched: the element, then its name,
        // bytes and first child's entry, then that child.
        const size_t Count = Pending.size();
        if (Count > PrefetchAhead)
            PrefetchElement(Pending[Count - 1 - PrefetchAhead].get());
        if (Count > PrefetchAhead / 2) {
            const Element &Ahead = *Pending[Count - 1 - PrefetchAhead / 2];
            PrefetchBytes(Ahead.Name.Units());
            PrefetchBytes(Ahead.Data.constData());
            if (!Ahead.Items.empty())
                PrefetchBytes(&*Ahead.Items.begin());
        }
        if (Count > PrefetchAhead / 4) {
            const Element &Ahead = *Pending[Count - 1 - PrefetchAhead / 4];
            if (!Ahead.Items.empty())
                PrefetchElement(Ahead.Items.begin()->second.get());
        }
        Ptr Last = std::move(Pending.back());
        Pending.pop_back();
        // A subtree still open through another handle stays whole.
        if (Last.use_count() == 1)
            TakeChildren(Last->Items);
    }
}

void Element::MarkRemoved()
{
    std::vector<Element *> Pending{this};
    while (!Pending.empty()) {
        Element *Next = Pending.back();
        Pending.pop_back();
        Next->Removed = true;
        for (const auto &[Name, Child] : Next->Items)
            Pending.push_back(Child.get());
    }
}

} // namespace hx::cfb
