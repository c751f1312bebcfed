#include "storage/DirectoryTree.h"

#include "storage/CompoundFileFormat.h"

#include <gtest/gtest.h>

using namespace hx::cfb;

// Windows finds an element by walking its storage's tree, so the siblings must form a
// valid red-black tree in name order for every count of children.
namespace {

struct Check
{
    const std::vector<TreeLinks> &Links;
    quint32 First;
    int Visited = 0;

    // The black height below Id, or -1 when a rule is broken; Low and High bound the
    // numbers allowed in the subtree, which is the name order since siblings are
    // numbered in that order.
    int BlackHeight(quint32 Id, qint64 Low, qint64 High, bool ParentRed)
    {
        if (Id == NoStream)
            return 0;
        const qint64 Index = qint64(Id) - First;
        if (Index < Low || Index > High)
            return -1;
        ++Visited;
        const TreeLinks &Node = Links[size_t(Index)];
        const bool Red = Node.Color == ColorRed;
        if (Red && ParentRed)
            return -1;
        const int Left = BlackHeight(Node.Left, Low, Index - 1, Red);
        const int Right = BlackHeight(Node.Right, Index + 1, High, Red);
        if (Left < 0 || Left != Right)
            return -1;
        return Left + (Red ? 0 : 1);
    }
};

TEST(DirectoryTree, SiblingsFormAValidRedBlackTreeForEveryCount)
{
    for (quint32 Count = 1; Count <= 300; ++Count) {
        std::vector<TreeLinks> Links;
        const quint32 First = 7;
        const quint32 Top = LinkSiblings(First, Count, Links);
        ASSERT_EQ(Links.size(), Count);
        Check C{Links, First};
        EXPECT_GE(C.BlackHeight(Top, 0, Count - 1, false), 1) << Count;
        EXPECT_EQ(C.Visited, int(Count)) << Count;
        EXPECT_EQ(Links[Top - First].Color, ColorBlack) << Count;
    }
}

} // namespace
