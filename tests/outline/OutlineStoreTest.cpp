// The outline store: every line keeps its text at its place in the tree,
// misuse is refused without damage, a restarted store reuses its memory, and
// the memory figure is the tree's plus each text once. The shape alone is
// tested with the tree itself.
#include "outline/OutlineStore.h"
#include "wad/PellomarError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Node = OutlineStore::NodeIndex;
using testing::HasSubstr;
using testing::ThrowsMessage;

// What a tree is, written the plain way: each node's parent and children.
struct ReferenceTree {
    std::vector<Node> parent;
    std::vector<std::vector<Node>> children;
    std::vector<std::string> text;

    Node Add(Node p, std::string t) {
        const auto n = static_cast<Node>(parent.size());
        parent.push_back(p);
        children.emplace_back();
        if (p != OutlineStore::kNoNode) children[p].push_back(n);
        text.push_back(std::move(t));
        return n;
    }
};

// Every way of looking at the store gives the reference tree.
void ExpectSameTree(const OutlineStore& store, const ReferenceTree& ref) {
    ASSERT_EQ(store.Count(), ref.parent.size());
    std::size_t longest = 0;
    for (const std::string& text : ref.text) longest = std::max(longest, text.size());
    EXPECT_EQ(store.LongestText(), longest);
    for (Node n = 0; n < store.Count(); ++n) {
        ASSERT_EQ(store.Text(n), ref.text[n]) << "node " << n;
        ASSERT_EQ(store.Parent(n), ref.parent[n]) << "node " << n;
        ASSERT_EQ(store.ChildCount(n), ref.children[n].size()) << "node " << n;
        for (std::uint32_t row = 0; row < ref.children[n].size(); ++row) {
            const Node child = store.Child(n, row);
            ASSERT_EQ(child, ref.children[n][row]) << "node " << n << " row " << row;
            ASSERT_EQ(store.Row(child), row) << "node " << child;
        }
        ASSERT_EQ(store.NodeAt(n), n);
    }
}

// WAD
//   Version: 129
//   # Mesh Tree: 8
//     Mesh 00
//       Mesh 01: (0,0,0,0)
//         Mesh 02: (2,0,-50,12)
//       Mesh 03: (1,0,0,0)
//   # Frames: 0
struct SmallTree : testing::Test {
    OutlineStore store;
    ReferenceTree ref;
    Node root{}, version{}, meshTree{}, mesh00{}, mesh01{}, mesh02{}, mesh03{}, frames{};

    void SetUp() override {
        root = store.AddRoot("WAD");
        ref.Add(OutlineStore::kNoNode, "WAD");
        version = Add(root, "Version: 129");
        meshTree = Add(root, "# Mesh Tree: 8");
        mesh00 = Add(meshTree, "Mesh 00");
        mesh01 = Add(mesh00, "Mesh 01: (0,0,0,0)");
        mesh02 = Add(mesh01, "Mesh 02: (2,0,-50,12)");
        mesh03 = Add(mesh00, "Mesh 03: (1,0,0,0)");
        frames = Add(root, "# Frames: 0");
    }

    Node Add(Node parent, const std::string& text) {
        const Node n = store.AddChild(parent, text);
        EXPECT_EQ(ref.Add(parent, text), n) << "nodes are numbered in the order they are added";
        return n;
    }
};

TEST_F(SmallTree, NavigationAgreesWithThePreOrderOfAddition) {
    store.Seal();
    ASSERT_TRUE(store.Sealed());
    ExpectSameTree(store, ref);
    EXPECT_EQ(store.Parent(root), OutlineStore::kNoNode);
    EXPECT_EQ(store.Row(root), 0u);
    EXPECT_EQ(store.Child(root, 2), frames);
    EXPECT_EQ(store.Row(mesh03), 1u);
    EXPECT_EQ(store.ChildCount(mesh02), 0u);
    EXPECT_EQ(store.ChildCount(frames), 0u); // the last node
}

// The refusals by index and of parents off the path, shared with the tree,
// are in OutlineIndexRefusalTest.
TEST_F(SmallTree, BrowsingNeedsASealAfterTheLastAddition) {
    EXPECT_FALSE(store.Sealed());
    // Text, Parent, Depth and the recorded figures need no index and work while adding.
    EXPECT_EQ(store.Text(mesh02), "Mesh 02: (2,0,-50,12)");
    EXPECT_EQ(store.Parent(mesh03), mesh00);
    EXPECT_EQ(store.Depth(mesh02), 4u);
    EXPECT_EQ(store.DeepestLevel(), 4u);
    EXPECT_EQ(store.LongestText(), std::string_view("Mesh 02: (2,0,-50,12)").size());

    store.Seal();
    Add(frames, "Animation 00:   1 Real frames");
    EXPECT_FALSE(store.Sealed()) << "an addition drops the index";
    store.Seal();
    ExpectSameTree(store, ref);
}

TEST_F(SmallTree, ClearEmptiesAndReleasesEverything) {
    store.Seal();
    store.Clear();
    EXPECT_TRUE(store.Empty());
    EXPECT_FALSE(store.Sealed());
    EXPECT_EQ(store.MemoryBytes(), 0u);
    EXPECT_EQ(store.DeepestLevel(), 0u);
    EXPECT_EQ(store.LongestText(), 0u);
    EXPECT_THROW(store.NodeAt(0), PellomarError);
    EXPECT_THROW(store.AddChild(0, "x"), std::logic_error);
    store.AddRoot("WAD");
    store.Seal();
    EXPECT_EQ(store.ChildCount(0), 0u);
}

// Many random trees built under the path rule, with repeated, empty and
// long texts, against the plain reference.
TEST(OutlineStore, RandomTreesMatchTheReference) {
    std::mt19937 random(12345);
    const std::vector<std::string> common = {"BoundingBox", "Offset", "Rotations", "X1: 0", "", "Frame 00"};
    for (int round = 0; round < 20; ++round) {
        OutlineStore store;
        ReferenceTree ref;
        std::vector<Node> path{store.AddRoot("WAD")};
        ref.Add(OutlineStore::kNoNode, "WAD");
        const int nodes = round < 10 ? 50 : 20000;
        for (int i = 1; i < nodes; ++i) {
            // Climb up a random number of levels, mostly few, then add below.
            const std::size_t up = std::min<std::size_t>(path.size() - 1, random() % 4 == 0 ? random() % 5 : 0);
            path.resize(path.size() - up);
            std::string text;
            switch (random() % 4) {
            case 0: text = common[random() % common.size()]; break;
            case 1: text = "Line " + std::to_string(i); break;
            case 2: text = std::string(250 + random() % 10, static_cast<char>('a' + i % 26)); break;
            default: text = "Mesh 0" + std::to_string(random() % 10) + ": $4400      - X=090            "; break;
            }
            const Node n = store.AddChild(path.back(), text);
            ASSERT_EQ(ref.Add(path.back(), text), n);
            path.push_back(n);
        }
        store.Seal();
        ExpectSameTree(store, ref);
    }
}

// An outline of `frames` frame lines of 15 mesh lines each (the text chunks
// and the node chunks both fill several times at 20,000 frames), sealed.
ReferenceTree FillFrames(OutlineStore& store, int frames, const std::string& tag) {
    ReferenceTree ref;
    Node root = store.AddRoot("WAD");
    ref.Add(OutlineStore::kNoNode, "WAD");
    for (int f = 0; f < frames; ++f) {
        const std::string frameText = tag + " Frame " + std::to_string(f % 700);
        const Node frame = store.AddChild(root, frameText);
        ref.Add(root, frameText);
        for (int m = 0; m < 15; ++m) {
            const std::string text = "Mesh " + std::to_string(m) + ": " + tag + std::to_string(f % 300);
            EXPECT_EQ(store.AddChild(frame, text), ref.Add(frame, text));
        }
    }
    store.Seal();
    return ref;
}

// A restarted store reuses its memory for the next outline, and once that is
// sealed holds no more than a fresh store with the same outline would, also
// when the next outline is much smaller.
TEST(OutlineStore, RestartReusesMemoryAndSealingGivesBackTheRest) {
    const auto fill = FillFrames;
    OutlineStore store;
    ExpectSameTree(store, fill(store, 20000, "a"));
    const std::size_t large = store.MemoryBytes();
    for (const int frames : {20000, 300, 9000}) {
        const bool afterLarge = store.MemoryBytes() == large;
        store.Restart();
        EXPECT_TRUE(store.Empty());
        EXPECT_FALSE(store.Sealed());
        if (afterLarge) {
            EXPECT_GE(store.MemoryBytes(), large / 2) << "the chunks are kept for the next outline";
        }
        const ReferenceTree ref = fill(store, frames, "b");
        ExpectSameTree(store, ref);
        OutlineStore fresh;
        fill(fresh, frames, "b");
        EXPECT_EQ(store.MemoryBytes(), fresh.MemoryBytes()) << frames << " frames";
    }
}

// A store that keeps its room when sealed holds the same outlines, and what
// it says they need is exactly what a store that gives the room back holds,
// outline after outline, larger and smaller ones, and the root alone.
TEST(OutlineStore, KeepingTheRoomWhenSealedNeedsWhatTrimmingHolds) {
    OutlineStore trimming;
    OutlineStore keeping;
    keeping.KeepRoomWhenSealed();
    for (const int frames : {20000, 300, 0, 9000, 4369, 20000}) {
        trimming.Restart();
        keeping.Restart();
        const ReferenceTree ref = FillFrames(trimming, frames, "c");
        FillFrames(keeping, frames, "c");
        ExpectSameTree(keeping, ref);
        EXPECT_EQ(trimming.TrimmedMemoryBytes(), trimming.MemoryBytes()) << frames << " frames";
        EXPECT_EQ(keeping.TrimmedMemoryBytes(), trimming.MemoryBytes()) << frames << " frames";
        EXPECT_GE(keeping.MemoryBytes(), keeping.TrimmedMemoryBytes()) << frames << " frames";
    }
    EXPECT_GT(keeping.MemoryBytes(), keeping.TrimmedMemoryBytes()) << "the spare room is kept";
}

// The shape's guard reaches the store's callers with its message.
TEST(OutlineStore, NodeLimitStopsAddingWithAMessageAboutDamage) {
    OutlineStore store;
    EXPECT_EQ(store.NodeLimit(), OutlineStore::kDefaultNodeLimit);
    store.SetNodeLimit(2);
    const Node root = store.AddRoot("WAD");
    store.AddChild(root, "Version: 129");
    EXPECT_THAT([&] { store.AddChild(root, "# Textures: 0"); },
                ThrowsMessage<PellomarError>(
                    testing::StrEq("The outline would have more than 2 lines; the WAD is probably damaged")));
    store.Seal();
    EXPECT_EQ(store.Count(), 2u);
    EXPECT_EQ(store.Text(store.Child(root, 0)), "Version: 129");
}

// An outline-shaped store, sealed: 8 bytes per node, the index of the
// parents whose children have children, and every line's text once more
// with its length byte; far below 40 bytes a line for lines of this length.
TEST(OutlineStore, MemoryIsTheTreePlusEveryTextWithItsLength) {
    OutlineStore store;
    std::size_t textBytes = 0;
    const auto add = [&](Node parent, const std::string& text) {
        textBytes += 1 + text.size();
        return store.AddChild(parent, text);
    };
    textBytes += 1 + 3;
    const Node root = store.AddRoot("WAD");
    const Node frames = add(root, "# Frames: 1000");
    for (int f = 0; f < 1000; ++f) {
        const Node frame = add(frames, "Frame " + std::to_string(f));
        const Node box = add(frame, "BoundingBox");
        for (int k = 0; k < 6; ++k) add(box, "X1: " + std::to_string(k));
        const Node rotations = add(frame, "Rotations");
        for (int r = 0; r < 15; ++r) add(rotations, "Mesh 01: $4400      - X=090            ");
    }
    const std::size_t count = store.Count();
    store.Seal();
    const std::size_t sealed = store.MemoryBytes();
    // Branchy: the root (one child), the frame header (1000), each frame (2).
    const std::size_t blockEntries = 1 + 1000 + 1000 * 2;
    const std::size_t keptRows = 999 + 1000;
    const std::size_t tree = count * 8 + blockEntries * 4 + keptRows * 4 + (count + 63) / 64 * 12;
    EXPECT_GE(sealed, tree + textBytes);
    EXPECT_LE(sealed, tree + textBytes + 512) << "the chunk lists and the path";
    EXPECT_LT(static_cast<double>(sealed) / static_cast<double>(count), 40.0);
}

} // namespace
