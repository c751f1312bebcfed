// Siblings linked into a balanced red-black tree by halving their range, coloured by depth.

#include "storage/DirectoryTree.h"

#include "storage/CompoundFileFormat.h"

namespace hx::cfb {

namespace {

// Taking the middle of each range gives a tree whose levels are all full but the
// deepest. All black but that deepest, partly filled level, which is red, gives every
// path from the root the same number of black entries, and no red entry a red child.
quint32 LinkRange(quint32 First, quint32 Low, quint32 High, int Depth, int RedDepth,
                  std::vector<TreeLinks> &Links)
{
    if (Low >= High)
        return NoStream;
    const quint32 Mid = Low + (High - Low) / 2;
    TreeLinks &Node = Links[Mid];
    Node.Color = Depth == RedDepth ? ColorRed : ColorBlack;
    const quint32 Left = LinkRange(First, Low, Mid, Depth + 1, RedDepth, Links);
    const quint32 Right = LinkRange(First, Mid + 1, High, Depth + 1, RedDepth, Links);
    Links[Mid].Left = Left;
    Links[Mid].Right = Right;
    return First + Mid;
}

} // namespace

quint32 LinkSiblings(quint32 First, quint32 Count, std::vector<TreeLinks> &Links)
{
    Links.assign(Count, TreeLinks{NoStream, NoStream, ColorBlack});
    int Height = 0; // depth of the deepest level
    while ((quint64(2) << Height) - 1 < Count)
        ++Height;
    const bool DeepestFull = (quint64(2) << Height) - 1 == Count;
    return LinkRange(First, 0, Count, 0, DeepestFull ? -1 : Height, Links);
}

} // namespace hx::cfb
