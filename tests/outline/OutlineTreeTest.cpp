// The outline's shape: navigation agrees with a plainly built tree for every
// shape the path rule allows, misuse is refused without damage, and the
// limits hold.
#include "outline/OutlineTree.h"
#include "wad/PellomarError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

using Node = OutlineTree::NodeIndex;
using testing::HasSubstr;
using testing::ThrowsMessage;

// What a tree is, written the plain way: each node's parent, depth and children.
struct ReferenceTree {
    std::vector<Node> parent;
    std::vector<std::uint32_t> depth;
    std::vector<std::vector<Node>> children;

    Node Add(Node p) {
        const auto n = static_cast<Node>(parent.size());
        parent.push_back(p);
        depth.push_back(p == OutlineTree::kNoNode ? 0 : depth[p] + 1);
        children.emplace_back();
        if (p != OutlineTree::kNoNode) children[p].push_back(n);
        return n;
    }
};

// Every node's label is its own index plus this, to see labels kept apart from the shape.
constexpr std::uint32_t kLabelOffset = 1000;
auto LabelOf(Node n) {
    return [n] { return n + kLabelOffset; };
}

Node AddRoot(OutlineTree& tree, ReferenceTree& ref) {
    ref.Add(OutlineTree::kNoNode);
    return tree.AddRoot(LabelOf(0));
}

Node AddChild(OutlineTree& tree, ReferenceTree& ref, Node parent) {
    const Node n = ref.Add(parent);
    EXPECT_EQ(tree.AddChild(parent, LabelOf(n)), n) << "nodes are numbered in the order they are added";
    return n;
}

// Every way of looking at the tree gives the reference tree.
void ExpectSameTree(const OutlineTree& tree, const ReferenceTree& ref) {
    ASSERT_EQ(tree.Count(), ref.parent.size());
    std::uint32_t deepest = 0;
    for (Node n = 0; n < tree.Count(); ++n) {
        ASSERT_EQ(tree.Label(n), n + kLabelOffset) << "node " << n;
        ASSERT_EQ(tree.Parent(n), ref.parent[n]) << "node " << n;
        // Depth climbs to the root: a sample keeps deep random trees quick.
        if (n % 1009 == 0 || ref.depth[n] < 8) {
            ASSERT_EQ(tree.Depth(n), ref.depth[n]) << "node " << n;
        }
        ASSERT_EQ(tree.ChildCount(n), ref.children[n].size()) << "node " << n;
        for (std::uint32_t row = 0; row < ref.children[n].size(); ++row) {
            const Node child = tree.Child(n, row);
            ASSERT_EQ(child, ref.children[n][row]) << "node " << n << " row " << row;
            ASSERT_EQ(tree.Row(child), row) << "node " << child;
        }
        ASSERT_EQ(tree.NodeAt(n), n);
        deepest = std::max(deepest, ref.depth[n]);
    }
    EXPECT_EQ(tree.DeepestLevel(), deepest);
}

// The six nodes of the worked example in OutlineTree.h, with what it derives.
TEST(OutlineTree, TheWorkedExampleOfTheHeader) {
    OutlineTree tree;
    const Node root = tree.AddRoot([] { return 1u; });
    const Node frames = tree.AddChild(root, [] { return 5u; });
    const Node frame00 = tree.AddChild(frames, [] { return 17u; });
    tree.AddChild(frame00, [] { return 26u; });
    tree.AddChild(frame00, [] { return 32u; });
    tree.AddChild(frames, [] { return 38u; });
    tree.Seal();

    struct Expected {
        Node node;
        Node parent;
        std::uint32_t row, childCount, depth, label;
        std::vector<Node> children;
    };
    const std::vector<Expected> table = {
        {0, OutlineTree::kNoNode, 0, 1, 0, 1, {1}},
        {1, 0, 0, 2, 1, 5, {2, 5}},
        {2, 1, 0, 2, 2, 17, {3, 4}},
        {3, 2, 0, 0, 3, 26, {}},
        {4, 2, 1, 0, 3, 32, {}},
        {5, 1, 1, 0, 2, 38, {}},
    };
    for (const Expected& e : table) {
        EXPECT_EQ(tree.Parent(e.node), e.parent) << "node " << e.node;
        EXPECT_EQ(tree.Row(e.node), e.row) << "node " << e.node;
        EXPECT_EQ(tree.ChildCount(e.node), e.childCount) << "node " << e.node;
        EXPECT_EQ(tree.Depth(e.node), e.depth) << "node " << e.node;
        EXPECT_EQ(tree.Label(e.node), e.label) << "node " << e.node;
        for (std::uint32_t row = 0; row < e.children.size(); ++row)
            EXPECT_EQ(tree.Child(e.node, row), e.children[row]) << "node " << e.node << " row " << row;
    }
    EXPECT_EQ(tree.DeepestLevel(), 3u);
}

// WAD
//   Version: 129
//   # Mesh Tree: 8
//     Mesh 00
//       Mesh 01
//         Mesh 02
//       Mesh 03
//   # Frames: 0
struct SmallOutlineTree : testing::Test {
    OutlineTree tree;
    ReferenceTree ref;
    Node root{}, version{}, meshTree{}, mesh00{}, mesh01{}, mesh02{}, mesh03{}, frames{};

    void SetUp() override {
        root = AddRoot(tree, ref);
        version = AddChild(tree, ref, root);
        meshTree = AddChild(tree, ref, root);
        mesh00 = AddChild(tree, ref, meshTree);
        mesh01 = AddChild(tree, ref, mesh00);
        mesh02 = AddChild(tree, ref, mesh01);
        mesh03 = AddChild(tree, ref, mesh00);
        frames = AddChild(tree, ref, root);
    }
};

// A parent off the path is refused before the node's label is made (the
// refusal itself, shared with the store, is in OutlineIndexRefusalTest).
TEST_F(SmallOutlineTree, ARefusedParentMakesNoLabel) {
    for (const Node parent : {mesh01, mesh02, version, Node{8}, Node{1000}, OutlineTree::kNoNode}) {
        bool labelled = false;
        EXPECT_THROW(tree.AddChild(parent, [&] { return labelled = true, 0u; }), std::logic_error) << "parent " << parent;
        EXPECT_FALSE(labelled) << "parent " << parent;
    }
    AddChild(tree, ref, root);
    tree.Seal();
    ExpectSameTree(tree, ref);
}

// A label that cannot be made (the text could not be stored) adds nothing.
TEST_F(SmallOutlineTree, AFailingLabelAddsNothing) {
    EXPECT_THROW(tree.AddChild(frames, []() -> std::uint32_t { throw std::runtime_error("no room"); }),
                 std::runtime_error);
    AddChild(tree, ref, frames);
    tree.Seal();
    ExpectSameTree(tree, ref);
}

// The refusals by index, shared with the store, are in OutlineIndexRefusalTest.
TEST_F(SmallOutlineTree, BrowsingNeedsASealAfterTheLastAddition) {
    EXPECT_FALSE(tree.Sealed());
    // Parent, Depth and Label need no index and work while adding.
    EXPECT_EQ(tree.Parent(mesh03), mesh00);
    EXPECT_EQ(tree.Depth(mesh02), 4u);
    EXPECT_EQ(tree.DeepestLevel(), 4u);

    tree.Seal();
    AddChild(tree, ref, frames);
    EXPECT_FALSE(tree.Sealed()) << "an addition drops the index";
    tree.Seal();
    ExpectSameTree(tree, ref);
}

TEST_F(SmallOutlineTree, ClearAndRestartEmptyTheTree) {
    tree.Seal();
    tree.Restart();
    EXPECT_TRUE(tree.Empty());
    EXPECT_FALSE(tree.Sealed());
    EXPECT_EQ(tree.DeepestLevel(), 0u);
    EXPECT_THROW(tree.AddChild(0, LabelOf(0)), std::logic_error);
    ReferenceTree again;
    AddChild(tree, again, AddRoot(tree, again));
    tree.Seal();
    ExpectSameTree(tree, again);

    tree.Clear();
    EXPECT_TRUE(tree.Empty());
    EXPECT_EQ(tree.MemoryBytes(), 0u);
    EXPECT_THROW(tree.NodeAt(0), PellomarError);
}

// Random trees built under the path rule, small and large, against the
// plain reference; the large ones cross the ends of the node chunks.
TEST(OutlineTree, RandomTreesMatchTheReference) {
    std::mt19937 random(12345);
    for (int round = 0; round < 20; ++round) {
        OutlineTree tree;
        ReferenceTree ref;
        std::vector<Node> path{AddRoot(tree, ref)};
        const int nodes = round < 10 ? 50 : 100000;
        for (int i = 1; i < nodes; ++i) {
            // Climb up a random number of levels, mostly few, then add below.
            const std::size_t up = std::min<std::size_t>(path.size() - 1, random() % 4 == 0 ? random() % 5 : 0);
            path.resize(path.size() - up);
            path.push_back(AddChild(tree, ref, path.back()));
        }
        tree.Seal();
        ExpectSameTree(tree, ref);
    }
}

// Sealing now and then while adding, as a window that shows a growing
// outline would: every seal browses the tree so far, and later additions go
// on from where they were, also past the ends of the chunks and after a seal
// has trimmed them.
TEST(OutlineTree, SealsBetweenAdditionsBrowseTheTreeSoFar) {
    std::mt19937 random(777);
    OutlineTree tree;
    ReferenceTree ref;
    std::vector<Node> path{AddRoot(tree, ref)};
    for (int i = 1; i < 150000; ++i) {
        const std::size_t up = std::min<std::size_t>(path.size() - 1, random() % 3 == 0 ? random() % 4 : 0);
        path.resize(path.size() - up);
        path.push_back(AddChild(tree, ref, path.back()));
        if (i == 65535 || i == 65536 || i == 100000 || random() % 40000 == 0) {
            tree.Seal();
            ExpectSameTree(tree, ref);
        }
    }
    tree.Seal();
    ExpectSameTree(tree, ref);
}

// A chain as deep as it is long: nothing in the tree limits the depth, and
// adding to it stays linear.
TEST(OutlineTree, DeepChainKeepsEveryLevel) {
    OutlineTree tree;
    Node last = tree.AddRoot(LabelOf(0));
    constexpr Node kDepth = 200000;
    for (Node i = 1; i < kDepth; ++i) last = tree.AddChild(last, LabelOf(i));
    // Back to the root and one more line: the climb passes the whole path once.
    const Node sibling = tree.AddChild(0, LabelOf(kDepth));
    tree.Seal();
    EXPECT_EQ(tree.Parent(last), kDepth - 2);
    EXPECT_EQ(tree.Row(last), 0u);
    EXPECT_EQ(tree.Child(kDepth - 2, 0), last);
    EXPECT_EQ(tree.ChildCount(0), 2u);
    EXPECT_EQ(tree.Row(sibling), 1u);
    EXPECT_EQ(tree.DeepestLevel(), kDepth - 1);
    EXPECT_EQ(tree.Depth(last), kDepth - 1);
}

TEST(OutlineTree, NodeLimitStopsAddingWithAMessageAboutDamage) {
    OutlineTree tree;
    EXPECT_EQ(tree.NodeLimit(), 100000000u);
    tree.SetNodeLimit(5);
    Node last = tree.AddRoot(LabelOf(0));
    for (Node i = 1; i < 5; ++i) last = tree.AddChild(last, LabelOf(i));
    EXPECT_THAT([&] { tree.AddChild(last, LabelOf(5)); },
                ThrowsMessage<PellomarError>(
                    testing::StrEq("The outline would have more than 5 lines; the WAD is probably damaged")));
    // The nodes added before stay, intact and browsable.
    EXPECT_EQ(tree.Count(), 5u);
    tree.Seal();
    EXPECT_EQ(tree.Child(3, 0), 4u);

    OutlineTree none;
    none.SetNodeLimit(0);
    EXPECT_THROW(none.AddRoot(LabelOf(0)), PellomarError);
    none.SetNodeLimit(std::size_t{1} << 40);
    EXPECT_EQ(none.NodeLimit(), OutlineTree::kMaxNodeLimit) << "the index positions must stay 32-bit";
}

// Sealed, the tree holds 8 bytes per node, one block entry per child of a
// branchy parent, a kept row per such child but the first, and a bit per
// node with a count per 64 of them; sealing gives back the growth slack.
TEST(OutlineTree, MemoryIsEightBytesPerNodePlusTheIndexOfTheBranchyParents) {
    OutlineTree tree;
    Node n = 0;
    const Node root = tree.AddRoot(LabelOf(n++));
    const Node frames = tree.AddChild(root, LabelOf(n++));
    for (int f = 0; f < 1000; ++f) {
        const Node frame = tree.AddChild(frames, LabelOf(n++));
        const Node box = tree.AddChild(frame, LabelOf(n++));
        for (int k = 0; k < 6; ++k) tree.AddChild(box, LabelOf(n++));
        const Node rotations = tree.AddChild(frame, LabelOf(n++));
        for (int r = 0; r < 15; ++r) tree.AddChild(rotations, LabelOf(n++));
    }
    tree.Seal();
    const std::size_t count = tree.Count();
    // Branchy: the root (one child), the frame header (1000), each frame (2).
    const std::size_t blockEntries = 1 + 1000 + 1000 * 2;
    const std::size_t keptRows = 999 + 1000;
    const std::size_t arrays = count * 8 + blockEntries * 4 + keptRows * 4 + (count + 63) / 64 * 12;
    EXPECT_GE(tree.MemoryBytes(), arrays);
    EXPECT_LE(tree.MemoryBytes(), arrays + 256) << "the chunk list and the path";
}

} // namespace
