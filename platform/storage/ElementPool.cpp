// Blocks of a document's elements handed out in order, freed ones kept by size for reuse.

#include "storage/ElementPool.h"

namespace hx::cfb {

namespace {

// Blocks grow with the document, up to a size the heap still gives from its
// own memory rather than from a mapping of its own.
constexpr std::size_t LargestBlock = 64 * 1024;

} // namespace

ElementPool::~ElementPool()
{
    for (char *Block : m_blocks)
        ::operator delete(Block);
}

void ElementPool::Grow()
{
    m_blocks.reserve(m_blocks.size() + 1);
    m_next = static_cast<char *>(::operator new(m_blockSize));
    m_end = m_next + m_blockSize;
    m_blocks.push_back(m_next);
    if (m_blockSize < LargestBlock)
        m_blockSize *= 2;
}

} // namespace hx::cfb
