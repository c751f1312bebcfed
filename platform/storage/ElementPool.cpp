// Blocks of a document's elements handed out in order, freed ones kept by size for reuse.

#include "storage/ElementPool.h"

namespace hx::cfb {

namespace {

// Blocks grow with the document, up to a size the heap still gives from its
// own memory rather than from a mapping of its own.
constexpr std::size_t LargestBlock = 64 * 1024;

// The largest blocks of the thread's documents gone, for its next ones. A
// form saved again and again makes and drops a document of the same size
// each time: given back, its blocks join the heap's free top, which the heap
// then returns to the system, and the next save takes them again as fresh
// pages. A few kept here come back still in the cache; at most 1 MiB is kept.
constexpr std::size_t MostSpareBlocks = 16;
// Set once the thread's spares are gone, as it ends: a document that goes
// later (one held by a static) gives its blocks back to the heap.
thread_local bool SpareGone = false;
struct SpareBlocks
{
    std::vector<char *> Blocks;
    SpareBlocks() = default;
    SpareBlocks(const SpareBlocks &) = delete;
    SpareBlocks &operator=(const SpareBlocks &) = delete;
    ~SpareBlocks()
    {
        SpareGone = true;
        for (char *Block : Blocks)
            ::operator delete(Block);
    }
};
thread_local SpareBlocks Spare;

} // namespace

ElementPool::~ElementPool()
{
    for (const Block &Each : m_blocks) {
        if (Each.Size == LargestBlock && !SpareGone && Spare.Blocks.size() < MostSpareBlocks)
            Spare.Blocks.push_back(Each.Start);
        else
            ::operator delete(Each.Start);
    }
}

void ElementPool::Grow()
{
    m_blocks.reserve(m_blocks.size() + 1);
    std::size_t Size = m_blockSize;
    if (!SpareGone && !Spare.Blocks.empty()) {
        Size = LargestBlock;
        m_next = Spare.Blocks.back();
        Spare.Blocks.pop_back();
    } else {
        m_next = static_cast<char *>(::operator new(Size));
        if (m_blockSize < LargestBlock)
            m_blockSize *= 2;
    }
    m_end = m_next + Size;
    m_blocks.push_back(Block{m_next, Size});
}

} // namespace hx::cfb
