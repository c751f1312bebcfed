// The red-black tree that links the directory entries of one storage's children.

#pragma once

#include <QtGlobal>
#include <vector>

namespace hx::cfb {

// The links of one directory entry inside its storage's red-black tree.
struct TreeLinks
{
    quint32 Left;
    quint32 Right;
    quint8 Color;
};

// Links Count siblings, already in the format's name order and numbered First,
// First + 1, ... in the directory, into a balanced red-black tree. Links receives
// one item per sibling; the result is the number of the tree's root entry.
quint32 LinkSiblings(quint32 First, quint32 Count, std::vector<TreeLinks> &Links);

} // namespace hx::cfb
