// What a replaced object leaves behind: the data it alone used goes, with
// every reference after it re-based; the data another object also uses
// stays. On the small WAD of two movables and a static (support/ObjectWads.h):
// movable 5 (pointers 0 and 1: meshes A and B; animations walk and stand,
// keyframe words 0 to 43, state change 0 with dispatch 0, command words 0
// to 7), movable 9 (pointer 2: mesh A; animation spin, keyframe words 44 to
// 53) and the static (pointer 3: mesh B).
#include "ObjectCompare.h"

#include "objects/ObjectMove.h"
#include "support/ObjectWads.h"
#include "wad/ByteSink.h"

#include <gtest/gtest.h>

namespace {

constexpr ObjectRef kFirst{ObjectKind::Movable, 0}, kSecond{ObjectKind::Movable, 1}, kStatic{ObjectKind::Static, 0};

TWad Extract(const TWad& source, ObjectRef object) {
    MoveReport report;
    return ExtractObject(source, object, report);
}

std::int64_t SavedSize(const TWad& wad) {
    MemorySink sink;
    SaveWad(wad, sink);
    return std::int64_t(sink.Bytes().size());
}

TWad Replaced(const TWad& target, const TWad& source) {
    TWad out;
    CopyWad(target, out);
    MoveOptions options;
    options.Replace = true;
    MoveReport report;
    MergeWad(out, source, options, report);
    return out;
}

// The objects but `replaced` read in `after` as in `before`.
void ExpectOthersAsTheyWere(const TWad& before, const TWad& after, ObjectRef replaced, const std::string& what) {
    for (const ObjectRef& object : ObjectsOf(before)) {
        if (object == replaced) continue;
        EXPECT_EQ(FirstDifference(LookOf(before, object), LookOf(after, object)), "")
            << what << ": " << ObjectName(before, object);
    }
}

// Movable 5 replaced by another movable (movable 9's extract under ObjectId
// 5), with movable 9 on mesh B so that mesh A is movable 5's alone: its two
// pointers, its mesh-tree group, mesh A, texture entry 3 (which only mesh
// A's triangle names), its state change, dispatch, eight command words and
// 44 keyframe words go; mesh B, which the others use, entry 3's page (entry
// 1's too) and every reference after what went, re-based, stay.
TEST(ReplacedData, AMovablesOwnDataGoesAndEveryLaterReferenceIsRebased) {
    WadFixture f = ObjectsFixture();
    const std::int64_t meshA = f.MeshPointers[1];
    f.MeshPointers[2] = f.MeshPointers[1];
    const TWad target = f.Wad();
    TWad other = Extract(target, kSecond);
    other.Movables[0].ObjectId = 5;
    const TWad after = Replaced(target, other);

    EXPECT_EQ(after.MeshData.size(), target.MeshData.size() - std::size_t(meshA));
    EXPECT_EQ(after.MeshPointerCount, 4 - 2 + 1);
    EXPECT_EQ(after.MeshTreeCount, 0);
    EXPECT_EQ(after.AnimationCount, 3 - 2 + 1);
    EXPECT_EQ(after.StateChangeCount, 0);
    EXPECT_EQ(after.DispatchCount, 0);
    EXPECT_EQ(after.CommandCount, 0);
    EXPECT_EQ(after.FrameWordCount, 54 - 44 + 10);
    EXPECT_EQ(after.TextureCount, 5 - 1);
    EXPECT_EQ(after.TextureSize, target.TextureSize);
    const std::int64_t gone = 2 * 4 + 4 * 4 + meshA + 8 + 2 * 40 + 6 + 8 + 8 * 2 + 44 * 2;
    const std::int64_t come = 4 + 40 + 10 * 2;
    EXPECT_EQ(SavedSize(after), SavedSize(target) - gone + come);

    ExpectOthersAsTheyWere(target, after, kFirst, "replaced by another");
    EXPECT_EQ(FirstDifference(LookOf(other, {ObjectKind::Movable, 0}), LookOf(after, kFirst)), "");
}

// As above, with mesh A's triangle on entry 2, the one entry on page 1:
// entry 2 and page 1 go, and every polygon, entry and page after them is
// renumbered, so that the others show the same texels.
TEST(ReplacedData, AnEntryAndAPageOnlyItsMeshUsedGoAndTheRestAreRenumbered) {
    WadFixture f = ObjectsFixture();
    const std::vector<std::uint8_t> a = FixtureMesh({{3, 0x8000 | 0x2000 | 2, 1}, {4, 0xFFFF}}, 100);
    std::copy(a.begin(), a.end(), f.MeshData.begin());
    f.MeshPointers[2] = f.MeshPointers[1];
    const TWad target = f.Wad();
    TWad other = Extract(target, kSecond);
    other.Movables[0].ObjectId = 5;
    const TWad after = Replaced(target, other);
    EXPECT_EQ(after.TextureCount, 5 - 1);
    EXPECT_EQ(after.TextureSize, target.TextureSize - std::int32_t(kFixturePageBytes));
    const std::int64_t gone = 2 * 4 + 4 * 4 + std::int64_t(a.size()) + 8 + std::int64_t(kFixturePageBytes) + 2 * 40 + 6 +
                              8 + 8 * 2 + 44 * 2;
    const std::int64_t come = 4 + 40 + 10 * 2;
    EXPECT_EQ(SavedSize(after), SavedSize(target) - gone + come);
    ExpectOthersAsTheyWere(target, after, kFirst, "entry and page");
    EXPECT_EQ(FirstDifference(LookOf(other, {ObjectKind::Movable, 0}), LookOf(after, kFirst)), "");
}

// Movable 5 replaced by a copy of itself that differs in one field: what
// another object also reads of its data stays, the rest goes.
TEST(ReplacedData, WhatAnotherObjectAlsoUsesStays) {
    const struct {
        const char* what;
        void (*share)(WadFixture&);
        std::int32_t TWad::*count;
        std::int32_t expected; // kept + the copy's
    } cases[] = {
        // Spin (and with it movable 9's FrameOffset) reads walk's first
        // keyframe (words 0 to 9): words 10 to 43 go.
        {"keyframes", [](WadFixture& f) { f.Animations[2].FrameOffset = 0, f.Movables[1].FrameOffset = 0; },
         &TWad::FrameWordCount, 54 - 34 + 44},
        // Spin has walk's state change, and with it dispatch 0.
        {"state changes", [](WadFixture& f) { f.Animations[2].StateChange = 0, f.Animations[2].NumStateChanges = 1; },
         &TWad::StateChangeCount, 1 + 1},
        {"dispatches", [](WadFixture& f) { f.Animations[2].StateChange = 0, f.Animations[2].NumStateChanges = 1; },
         &TWad::DispatchCount, 1 + 1},
        // Spin's one command is walk's first (words 0 to 3): words 4 to 7 go.
        {"commands", [](WadFixture& f) { f.Animations[2].AnimCom = 0, f.Animations[2].NumAnimCom = 1; },
         &TWad::CommandCount, 8 - 4 + 8},
        // Mesh A is movable 9's too and mesh B the static's: both stay, and
        // the copy's meshes are found among them.
        {"meshes", [](WadFixture&) {}, &TWad::MeshWordCount, std::int32_t(ObjectsFixture().MeshData.size() / 2)},
    };
    for (const auto& c : cases) {
        WadFixture f = ObjectsFixture();
        c.share(f);
        const TWad target = f.Wad();
        TWad copy = Extract(target, kFirst);
        copy.Animations[1].StateId = 7; // not the target's own copy: it is moved in
        const TWad after = Replaced(target, copy);
        EXPECT_EQ(after.*c.count, c.expected) << c.what;
        ExpectOthersAsTheyWere(target, after, kFirst, c.what);
        EXPECT_EQ(FirstDifference(LookOf(copy, {ObjectKind::Movable, 0}), LookOf(after, kFirst)), "") << c.what;
    }
}

// A static on a mesh of its own (C, after A and B) replaced by one on mesh
// B: its pointer and mesh C go; B, which movable 5 uses, is the new one's.
TEST(ReplacedData, AStaticsOwnMeshGoes) {
    WadFixture f = ObjectsFixture();
    const std::vector<std::uint8_t> c = FixtureMesh({{4, 4}}, 70);
    f.MeshPointers[3] = std::int32_t(f.MeshData.size());
    f.MeshData.insert(f.MeshData.end(), c.begin(), c.end());
    const TWad target = f.Wad();
    const TWad onB = Extract(ObjectsFixture().Wad(), kStatic);
    const TWad after = Replaced(target, onB);
    EXPECT_EQ(after.MeshData.size(), target.MeshData.size() - c.size());
    EXPECT_EQ(after.MeshPointerCount, 4);
    EXPECT_EQ(SavedSize(after), SavedSize(target) - std::int64_t(c.size()));
    ExpectOthersAsTheyWere(target, after, kStatic, "static");
    EXPECT_EQ(FirstDifference(LookOf(onB, {ObjectKind::Static, 0}), LookOf(after, kStatic)), "");
}

} // namespace

namespace {

// A mesh pointer that stays but does not decode (an orphan into the middle
// of mesh A) could read any byte of MeshData: no mesh byte goes, though the
// replaced movable's pointers and animation data still do.
TEST(ReplacedData, NoMeshByteGoesWhileAStayingMeshDoesNotDecode) {
    WadFixture f = ObjectsFixture();
    f.MeshPointers[2] = f.MeshPointers[1]; // mesh A is movable 5's alone
    f.MeshPointers.push_back(8);           // inside mesh A
    const TWad target = f.Wad();
    TWad other = Extract(target, kSecond);
    other.Movables[0].ObjectId = 5;
    const TWad after = Replaced(target, other);
    EXPECT_EQ(after.MeshData.size(), target.MeshData.size());
    EXPECT_EQ(after.MeshPointerCount, 5 - 2 + 1);
    EXPECT_EQ(after.MeshPointers[2], 8); // the orphan, moved down with the pointers but naming the same byte
    EXPECT_EQ(after.FrameWordCount, 54 - 44 + 10);
    ExpectOthersAsTheyWere(target, after, kFirst, "undecodable orphan");
}

} // namespace

namespace {

// A dispatch of movable 5's that movable 9's spin shares (through walk's
// state change) stays, and its NextAnimation, naming spin, follows spin when
// the replacement has one animation more.
TEST(ReplacedData, ADispatchAnotherMovableSharesFollowsTheAnimationsItNames) {
    WadFixture f = ObjectsFixture();
    f.Animations[2].StateChange = 0;
    f.Animations[2].NumStateChanges = 1;
    f.Dispatches[0].NextAnimation = 2; // spin
    const TWad target = f.Wad();
    TWad longer = Extract(target, kFirst);
    longer.Animations.push_back(longer.Animations[1]);
    longer.AnimationCount = 3;
    const TWad after = Replaced(target, longer);
    ASSERT_EQ(after.AnimationCount, 4);
    const std::int64_t spin = after.Movables[1].Animation;
    EXPECT_EQ(spin, 3);
    EXPECT_EQ(after.Animations[std::size_t(spin)].StateChange, 0);
    EXPECT_EQ(after.StateChanges[0].AnimDispatch, 0);
    EXPECT_EQ(after.Dispatches[0].NextAnimation, spin);
    ExpectOthersAsTheyWere(target, after, kFirst, "shared dispatch");
}

} // namespace
