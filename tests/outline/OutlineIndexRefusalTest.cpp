// The index questions that the outline's tree answers and the store passes
// on, asked of both alike: a node or row that does not exist is refused as
// "Invalid index" (a user-facing PellomarError, since a view may ask),
// browsing by row before the index is sealed is a caller's fault, and so is
// adding below a node off the path or a second root, which changes nothing.
#include "outline/OutlineStore.h"
#include "outline/OutlineTree.h"
#include "wad/PellomarError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

namespace {

using Node = OutlineTree::NodeIndex;

// The two ways of adding a node and reading what it carries.
Node AddRootTo(OutlineTree& tree) { return tree.AddRoot([] { return 1u; }); }
Node AddRootTo(OutlineStore& store) { return store.AddRoot("WAD"); }
Node AddChildTo(OutlineTree& tree, Node parent) { return tree.AddChild(parent, [] { return 2u; }); }
Node AddChildTo(OutlineStore& store, Node parent) { return store.AddChild(parent, "line"); }
void ReadCarried(const OutlineTree& tree, Node node) { (void)tree.Label(node); }
void ReadCarried(const OutlineStore& store, Node node) { (void)store.Text(node); }

// WAD
//   Version
//   # Mesh Tree
//     Mesh 00
//       Mesh 01
//         Mesh 02
//       Mesh 03
//   # Frames
template <class Outline>
struct IndexRefusal : testing::Test {
    Outline outline;
    Node root{}, version{}, mesh00{}, mesh01{}, mesh02{}, mesh03{};

    void SetUp() override {
        root = AddRootTo(outline);
        version = AddChildTo(outline, root);
        const Node meshTree = AddChildTo(outline, root);
        mesh00 = AddChildTo(outline, meshTree);
        mesh01 = AddChildTo(outline, mesh00);
        mesh02 = AddChildTo(outline, mesh01);
        mesh03 = AddChildTo(outline, mesh00);
        AddChildTo(outline, root);
    }
};

using Outlines = testing::Types<OutlineTree, OutlineStore>;
TYPED_TEST_SUITE(IndexRefusal, Outlines);

TYPED_TEST(IndexRefusal, NodesAndRowsThatDoNotExist) {
    auto& o = this->outline;
    o.Seal();
    const auto count = static_cast<std::int64_t>(o.Count());
    for (const std::int64_t index : {std::int64_t{-1}, count, count + 1, std::int64_t{1} << 40}) {
        EXPECT_THAT([&] { o.NodeAt(index); },
                    testing::ThrowsMessage<PellomarError>(testing::StrEq("Invalid index")))
            << index;
    }
    const auto beyond = static_cast<Node>(count);
    EXPECT_THROW(ReadCarried(o, beyond), PellomarError);
    EXPECT_THROW(o.Parent(beyond), PellomarError);
    EXPECT_THROW(o.Depth(beyond), PellomarError);
    EXPECT_THROW(o.ChildCount(beyond), PellomarError);
    EXPECT_THROW(o.Row(Node{OutlineTree::kNoNode}), PellomarError);
    EXPECT_THROW(o.Child(this->mesh01, 1), PellomarError);
    EXPECT_THROW(o.Child(this->version, 0), PellomarError);
}

TYPED_TEST(IndexRefusal, RowsNeedASealAfterTheLastAddition) {
    auto& o = this->outline;
    EXPECT_FALSE(o.Sealed());
    EXPECT_THROW(o.ChildCount(this->root), std::logic_error);
    EXPECT_THROW(o.Child(this->root, 0), std::logic_error);
    EXPECT_THROW(o.Row(this->mesh00), std::logic_error);
    // The questions without rows work while adding.
    EXPECT_EQ(o.Parent(this->mesh03), this->mesh00);
    EXPECT_EQ(o.Depth(this->mesh02), 4u);
    EXPECT_EQ(o.DeepestLevel(), 4u);
    o.Seal();
    AddChildTo(o, this->root);
    EXPECT_FALSE(o.Sealed()) << "an addition drops the index";
    EXPECT_THROW(o.Row(this->mesh00), std::logic_error);
}

// Adding off the path is a fault of the caller, not of a file: a logic_error.
TYPED_TEST(IndexRefusal, AParentOffThePathAndASecondRoot) {
    auto& o = this->outline;
    // mesh02 is no longer on the path since mesh03 was added below mesh00.
    struct Case {
        Node parent;
        const char* message;
    };
    for (const Case& c : {Case{this->mesh01, "below the path"}, Case{this->mesh02, "below the path"},
                          Case{this->version, "below the path"}, Case{8, "has only 8 lines"},
                          Case{1000, "has only 8 lines"}, Case{OutlineTree::kNoNode, "has only 8 lines"}}) {
        EXPECT_THAT([&] { AddChildTo(o, c.parent); }, testing::ThrowsMessage<std::logic_error>(testing::HasSubstr(c.message)))
            << "parent " << c.parent;
    }
    EXPECT_THAT([&] { AddRootTo(o); }, testing::ThrowsMessage<std::logic_error>(testing::HasSubstr("already has")));
    EXPECT_EQ(o.Count(), 8u) << "nothing was added";
    // A parent still on the path (an ancestor of the last node) is fine.
    const Node added = AddChildTo(o, this->root);
    o.Seal();
    EXPECT_EQ(o.Parent(added), this->root);
    EXPECT_EQ(o.ChildCount(this->root), 4u);
    EXPECT_EQ(o.ChildCount(this->mesh00), 2u);
}

TEST(IndexRefusalOfEmpty, EmptyTreeAndStoreSealAndHaveNoNode) {
    OutlineTree tree;
    OutlineStore store;
    tree.Seal();
    store.Seal();
    EXPECT_TRUE(tree.Sealed() && store.Sealed());
    EXPECT_EQ(tree.Count() + store.Count(), 0u);
    EXPECT_EQ(tree.DeepestLevel(), 0u);
    EXPECT_THROW(tree.NodeAt(0), PellomarError);
    EXPECT_THROW(store.NodeAt(0), PellomarError);
    EXPECT_THROW(tree.ChildCount(0), PellomarError);
    EXPECT_THROW(store.ChildCount(0), PellomarError);
}

} // namespace
