// The memory of one document's elements and their storages' entries, taken in blocks.

#pragma once

#include <array>
#include <cstddef>
#include <new>
#include <vector>

namespace hx::cfb {

// Where the elements of one document and the entries of their storages'
// children live. A document of thousands of elements made by one save would
// otherwise take each from the heap and give each back one by one; here they
// come out of a few large blocks, and a freed one is kept for the next of its
// size, so a document that keeps making and removing elements uses no more
// than it ever held at once. The pool belongs to its document and outlives
// every element of it: each handle to an element keeps its document.
// Like the document's tree, a pool is used by one thread at a time.
class ElementPool
{
public:
    ElementPool() = default;
    ~ElementPool();
    ElementPool(const ElementPool &) = delete;
    ElementPool &operator=(const ElementPool &) = delete;

    void *Allocate(std::size_t Size)
    {
        const std::size_t Class = (Size + Unit - 1) / Unit;
        if (Class == 0 || Class > Classes) {
            m_holdsAll = false;
            return ::operator new(Size);
        }
        if (FreeBlock *Kept = m_free[Class - 1]) {
            m_free[Class - 1] = Kept->Next;
            return Kept;
        }
        const std::size_t Bytes = Class * Unit;
        if (std::size_t(m_end - m_next) < Bytes)
            Grow();
        void *Made = m_next;
        m_next += Bytes;
        return Made;
    }
    void Free(void *Block, std::size_t Size)
    {
        const std::size_t Class = (Size + Unit - 1) / Unit;
        if (Class == 0 || Class > Classes) {
            ::operator delete(Block);
            return;
        }
        auto *Kept = static_cast<FreeBlock *>(Block);
        Kept->Next = m_free[Class - 1];
        m_free[Class - 1] = Kept;
    }

    // Whether everything the pool's elements hold is in its blocks: then a
    // tree that goes with its document need not be taken apart, since the
    // blocks go whole. False for good once a block came from the heap or an
    // element was given memory of its own (NoteMemoryOutside).
    bool HoldsAll() const { return m_holdsAll; }
    void NoteMemoryOutside() { m_holdsAll = false; }

private:
    static constexpr std::size_t Unit = 16;
    static constexpr std::size_t Classes = 32; // sizes up to 512 bytes are pooled
    struct FreeBlock
    {
        FreeBlock *Next;
    };
    // Starts a new block: what is left of the last one is too small.
    void Grow();

    std::array<FreeBlock *, Classes> m_free{};
    struct Block
    {
        char *Start;
        std::size_t Size;
    };
    std::vector<Block> m_blocks;
    char *m_next = nullptr;
    char *m_end = nullptr;
    std::size_t m_blockSize = 4096;
    bool m_holdsAll = true;
};

// A standard allocator over a pool, for the elements' shared pointers and maps.
template <typename T> class PoolAllocator
{
public:
    using value_type = T;

    explicit PoolAllocator(ElementPool &Pool) : m_pool(&Pool) {}
    template <typename U> PoolAllocator(const PoolAllocator<U> &Other) : m_pool(Other.Pool()) {}

    T *allocate(std::size_t Count) { return static_cast<T *>(m_pool->Allocate(Count * sizeof(T))); }
    void deallocate(T *Block, std::size_t Count) { m_pool->Free(Block, Count * sizeof(T)); }

    ElementPool *Pool() const { return m_pool; }
    template <typename U> bool operator==(const PoolAllocator<U> &Other) const
    {
        return m_pool == Other.Pool();
    }

private:
    ElementPool *m_pool;
};

} // namespace hx::cfb
