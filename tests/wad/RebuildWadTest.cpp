/*
 * Checks the records that RebuildWad produces when it succeeds. The rebuild takes the animations
 * in order and lays out afresh the state changes, dispatches, commands and keyframe words they
 * reach, copying a shared run once per owner, filling missing keyframe words with 0 and sizing the
 * mesh tree to the mesh pointers. The fixture tests rebuild in place and compare offsets, counts
 * and arrays with values worked out by hand. The last tests check that RebuiltWadBytes and
 * RebuiltWithoutBlocks, working through a repaired view, agree with repairing a copy and
 * rebuilding it.
 */
#include "RebuildCompare.h"

#include "wad/Keyframes.h"
#include "wad/OutlineRepairs.h"
#include "wad/PellomarError.h"
#include "wad/RepairedWad.h"
#include "wad/Wad.h"
#include "wad/WorkBudget.h"

#include "support/SharedWads.h"
#include "support/WadFixture.h"

#include <gtest/gtest.h>

#include <iostream>

namespace {

// A fixture the rebuild accepts: one mesh pointer, so the mesh tree is empty.
WadFixture OneMesh() {
    WadFixture f;
    f.MeshPointers = {0};
    return f;
}

// Animation 0 owns state change 2 and goes first, so that record moves to the front, followed by
// records 0 and 1 of animation 1. Dispatches follow the new order of their state changes.
TEST(RebuildWad, ReordersAndDuplicatesSharedStateChangesAndDispatches) {
    WadFixture f = OneMesh();
    f.Animations = {Anim().States(2, 1), Anim().States(0, 2)};
    f.StateChanges = {StateChangeRec(10, 1, 1), StateChangeRec(11, 0, 0), StateChangeRec(12, 0, 2)};
    const TWadDispatch p = DispatchRec(1, 2), q = DispatchRec(3, 4);
    f.Dispatches = {p, q};
    TWad wad = f.Wad();
    RebuildWad(wad);

    EXPECT_EQ(wad.Animations[0].StateChange, 0);
    EXPECT_EQ(wad.Animations[1].StateChange, 1);
    ASSERT_EQ(wad.StateChangeCount, 3);
    ASSERT_EQ(wad.StateChanges.size(), 3u);
    // Id 12 takes dispatches 0 and 1, id 10 gets its own copy of q at 2, and the empty id 11 is
    // given 3, where the next run would begin.
    const std::uint16_t ids[] = {12, 10, 11}, firsts[] = {0, 2, 3}, counts[] = {2, 1, 0};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(wad.StateChanges[k].StateId, ids[k]) << k;
        EXPECT_EQ(wad.StateChanges[k].AnimDispatch, firsts[k]) << k;
        EXPECT_EQ(wad.StateChanges[k].NumAnimDispatch, counts[k]) << k;
    }
    EXPECT_EQ(wad.DispatchCount, 3);
    EXPECT_EQ(RecordBytes(wad.Dispatches), RecordBytes(std::vector<TWadDispatch>{p, q, q}));
}

TEST(RebuildWad, EmptyRunsStartWhereThePreviousRunsEnded) {
    WadFixture f = OneMesh();
    // Starts 40 and 900 lie past the ends of their sections, but an empty run reads nothing and is
    // accepted; after one state change and one command word, both starts become 1.
    f.Animations = {Anim().States(1, 1).Commands(0, 1), Anim().States(40, 0).Commands(900, 0),
                    Anim().States(0, 1).Commands(1, 1)};
    f.StateChanges = {StateChangeRec(1, 0, 0), StateChangeRec(2, 0, 0)};
    f.Commands = {3, 4};
    TWad wad = f.Wad();
    RebuildWad(wad);
    EXPECT_EQ(wad.Animations[1].StateChange, 1);
    EXPECT_EQ(wad.Animations[1].AnimCom, 1);
    EXPECT_EQ(wad.Animations[2].StateChange, 1);
    EXPECT_EQ(wad.Animations[2].AnimCom, 1);
}

TEST(RebuildWad, PacksCommandsInAnimationOrder) {
    const std::uint16_t a = 0xA, b = 0xB, c = 0xC, fw = 0xF, s = 0x5A;
    WadFixture f = OneMesh();
    f.Animations = {Anim().Commands(4, 1), Anim().Commands(0, 2)};
    // Opcode 5 takes three words, 3 takes one and 1 takes four. Animation 0 reads words 4 to 7,
    // which go first, so animation 1's two commands, words 0 to 3, land at offset 4.
    f.Commands = {5, fw, s, 3, 1, a, b, c};
    TWad wad = f.Wad();
    RebuildWad(wad);
    EXPECT_EQ(wad.Animations[0].AnimCom, 0);
    EXPECT_EQ(wad.Animations[1].AnimCom, 4);
    EXPECT_EQ(wad.CommandCount, 8);
    EXPECT_EQ(wad.Commands, (std::vector<std::uint16_t>{1, a, b, c, 5, fw, s, 3}));
}

TEST(RebuildWad, AZeroLengthOpcodeEndsTheAnimationsCommands) {
    for (const std::uint16_t undefined : {std::uint16_t{0}, std::uint16_t{7}, std::uint16_t{0xFFFF}}) {
        WadFixture f = OneMesh();
        f.Animations = {Anim().Commands(0, 3), Anim().Commands(3, 1)};
        // Animation 0 keeps opcode 3, stops at the undefined word and does not reach the 4 after
        // it. One word is packed, so animation 1's three-word command moves from word 3 to word 1.
        f.Commands = {3, undefined, 4, 2, 0x21, 0x22};
        TWad wad = f.Wad();
        RebuildWad(wad);
        EXPECT_EQ(wad.Commands, (std::vector<std::uint16_t>{3, 2, 0x21, 0x22})) << undefined;
        // The stored command count stays at 3 although only one command was copied.
        EXPECT_EQ(wad.Animations[0].NumAnimCom, 3);
        EXPECT_EQ(wad.Animations[1].AnimCom, 1);
        EXPECT_EQ(wad.CommandCount, 4);
    }
}

TEST(RebuildWad, CopiesEachAnimationsKeyframes) {
    WadFixture f = OneMesh();
    // Byte offset 40 is word 20, and frames 0 to 3 at rate 2 give 4 / 2 + 1 = 3 keyframes: 30
    // words, 20 to 49. Animation 1 then starts at 30 * 2 = 60 bytes.
    f.Animations = {Anim().Offset(40).Size(10).Frames(0, 3).Rate(2), Anim().Offset(0).Size(10).Frames(5, 5)};
    f.Frames = NumberedWords(50);
    TWad wad = f.Wad();
    const TRebuildReport report = RebuildWad(wad);

    EXPECT_EQ(wad.Animations[0].FrameOffset, 0);
    EXPECT_EQ(wad.Animations[1].FrameOffset, 60);
    ASSERT_EQ(wad.FrameWordCount, 40);
    std::vector<std::uint16_t> expected;
    for (std::uint16_t w = 20; w < 50; ++w) expected.push_back(w);
    for (std::uint16_t w = 0; w < 10; ++w) expected.push_back(w);
    EXPECT_EQ(wad.Frames, expected);
    EXPECT_EQ(report.FilledFrameWords, 0);
}

TEST(RebuildWad, TakesAsManyKeyframesAsTheCountSays) {
    struct Case {
        TWadAnimation Animation;
        std::int32_t Words;
        std::uint16_t FirstWord;
    };
    // Frames 0 to 20 at rate 1 give 21 / 1 + 1 = 22 keyframes, one more than there are frames; at
    // two words each that makes 44.
    const Case cases[] = {
        {Anim().Size(2).Frames(0, 20).Rate(1), 44, 0},    // 22 keyframes
        {Anim().Size(2).Frames(6, 6).Rate(0), 2, 0},      // start = end: 1, whatever the rate
        {Anim().Size(3).Frames(9, 2).Rate(1), 0, 0},      // none
        {Anim().Offset(7).Size(2).Frames(1, 1), 2, 3},    // byte offset 7 is word 3
        {Anim().Offset(100).Size(0).Frames(0, 9).Rate(1), 0, 0},
        // Frames 0 to 10 at rate 4 list 3 keyframes but store 4: the one at
        // frame 12, which frames 9 and 10 move towards, is kept too.
        {Anim().Size(2).Frames(0, 10).Rate(4), 8, 0},
        {Anim().Size(2).Frames(0, 1).Rate(3), 4, 0}, // 1 listed, 2 stored
        {Anim().Size(2).Frames(0, 11).Rate(4), 8, 0}, // 4 of each
    };
    for (const Case& c : cases) {
        WadFixture f = OneMesh();
        f.Animations = {c.Animation};
        // Each word holds its own index, so a copied word shows where it came from.
        f.Frames = NumberedWords(60);
        TWad wad = f.Wad();
        RebuildWad(wad);
        ASSERT_EQ(wad.FrameWordCount, c.Words);
        ASSERT_EQ(wad.Frames.size(), std::size_t(c.Words));
        for (std::size_t i = 0; i < wad.Frames.size(); ++i) EXPECT_EQ(wad.Frames[i], c.FirstWord + i);
    }
}

TEST(RebuildWad, FillsKeyframeWordsPastTheEndOfFramesWithZero) {
    WadFixture f = OneMesh();
    // Animation 0 stops 5 words short; animation 1 starts past the end altogether.
    f.Animations = {Anim().Offset(2 * 20).Size(10).Frames(0, 0), Anim().Offset(2 * 30).Size(4).Frames(0, 1).Rate(1)};
    f.Frames = NumberedWords(25);
    TWad wad = f.Wad();
    const TRebuildReport report = RebuildWad(wad);
    // Animation 0 wants words 20 to 29 of 25, so 5 are missing. Animation 1 wants 3 keyframes of 4
    // words from word 30, and all 12 are missing.
    EXPECT_EQ(report.FilledFrameWords, 5 + 12);
    EXPECT_EQ(report.FilledAnimations, 2);
    std::vector<std::uint16_t> expected = {20, 21, 22, 23, 24};
    expected.resize(10 + 12, 0);
    EXPECT_EQ(wad.Frames, expected);
    EXPECT_EQ(wad.Animations[1].FrameOffset, 20);
}

TEST(RebuildWad, NoAnimationEmptiesTheAnimationSections) {
    WadFixture f = OneMesh();
    // Two pointers need one tree group of four words, which the rebuild supplies as zeros; the
    // sections below are emptied because no animation reaches their entries.
    f.MeshPointers = {0, 1};
    f.StateChanges = {StateChangeRec(1, 0, 1)};
    f.Dispatches = {DispatchRec(1)};
    f.Commands = {3};
    f.Frames = NumberedWords(9);
    TWad wad = f.Wad();
    RebuildWad(wad);
    EXPECT_EQ(wad.StateChangeCount, 0);
    EXPECT_EQ(wad.DispatchCount, 0);
    EXPECT_EQ(wad.CommandCount, 0);
    EXPECT_EQ(wad.FrameWordCount, 0);
    EXPECT_TRUE(wad.StateChanges.empty() && wad.Dispatches.empty() && wad.Commands.empty() && wad.Frames.empty());
    EXPECT_EQ(wad.MeshTree, (std::vector<std::int32_t>{0, 0, 0, 0}));
}

TEST(RebuildWad, SizesTheMeshTreeToTheMeshPointers) {
    struct Case {
        int Pointers;
        std::vector<std::int32_t> Tree, Expected;
    };
    const std::vector<std::int32_t> twelve = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // The size is (pointers - 1) * 4 words: five pointers need 16, so four zeros are added; two
    // need 4, so the rest is cut; four need exactly the 12 given.
    const Case cases[] = {
        {5, twelve, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 0, 0, 0}},
        {2, twelve, {1, 2, 3, 4}},
        {1, twelve, {}},
        {4, twelve, twelve},
    };
    for (const Case& c : cases) {
        WadFixture f;
        f.MeshPointers.assign(std::size_t(c.Pointers), 0);
        f.MeshTree = c.Tree;
        TWad wad = f.Wad();
        RebuildWad(wad);
        EXPECT_EQ(wad.MeshTree, c.Expected) << c.Pointers;
        EXPECT_EQ(wad.MeshTreeCount, std::int32_t(c.Expected.size()));
    }
}

// Runs in animation order without gaps or sharing, opcodes 1 to 6 only,
// exactly K keyframes each from word 0, and a mesh tree of the right size;
// every section that the rebuild does not re-pack holds something too.
WadFixture AlreadyPacked() {
    WadFixture f = WadFixture::SingleObject(3); // one keyframe of 12 words, mesh tree of 8 words
    f.Textures = {TWadTexture{{1, 2, 3, 4, 5, 6, 7, 8}}};
    f.TextureBitmap = {9, 8, 7, 6, 5, 4, 3};
    f.Animations[0] = Anim{f.Animations[0]}.States(0, 2).Commands(0, 3);
    // Starts at byte 24, right after the 12 words of animation 0; its three keyframes of 3 words
    // are the 9 words appended below.
    f.Animations.push_back(Anim().Offset(24).Size(3).Frames(0, 3).Rate(2).States(2, 1).Commands(8, 3));
    f.StateChanges = {StateChangeRec(1, 0, 2), StateChangeRec(2, 2, 0), StateChangeRec(3, 2, 1)};
    f.Dispatches = {DispatchRec(0, 5), DispatchRec(6, 9), DispatchRec(10, 12)};
    // Animation 0 owns opcodes 1, 2 and 3 in words 0 to 7; animation 1 owns 4, 5 and 6 from word 8
    // on.
    f.Commands = {1, 10, 20, 30, 2, 4, 5, 3, 4, 5, 7, 8, 6, 1, 2};
    for (std::uint16_t w = 0; w < 9; ++w) f.Frames.push_back(static_cast<std::uint16_t>(0x100 + w));
    f.StaticMeshes.push_back(TWadStaticMesh{4, 1, -1, 1, -2, 2, -3, 3, -4, 4, -5, 5, -6, 6, 0});
    return f;
}

TEST(RebuildWad, LeavesAnAlreadyPackedWadAsItWas) {
    TWad wad = AlreadyPacked().Wad();
    ASSERT_EQ(wad.FrameWordCount, 12 + 9);
    const TWad before = AlreadyPacked().Wad();
    const TRebuildReport report = RebuildWad(wad);
    ExpectSameWad(before, wad);
    EXPECT_EQ(report.FilledFrameWords, 0);
}

TEST(RebuildWad, ASecondRebuildChangesNothing) {
    WadFixture f = OneMesh();
    f.MeshPointers = {0, 1, 2};
    // Byte offset 44 is word 22; two keyframes of 5 words end at 32, and 27 words exist, hence the
    // 5 filled below.
    f.Animations = {Anim().Offset(44).Size(5).Frames(0, 2).Rate(2).States(1, 1).Commands(2, 1),
                    Anim().Offset(0).Size(5).Frames(0, 0).States(0, 2).Commands(0, 1)};
    f.StateChanges = {StateChangeRec(1, 1, 1), StateChangeRec(2, 0, 2)};
    f.Dispatches = {DispatchRec(1), DispatchRec(2)};
    f.Commands = {4, 0, 2, 7, 7};
    f.Frames = NumberedWords(27);
    TWad wad = f.Wad();
    EXPECT_EQ(RebuildWad(wad).FilledFrameWords, 5);
    TWad once;
    CopyWad(wad, once);
    // The zeros are now stored words, so nothing is left to fill.
    EXPECT_EQ(RebuildWad(wad).FilledFrameWords, 0);
    ExpectSameWad(once, wad);
}

TEST(RebuildWad, RealWadReportsItsOverlongKeyframeRuns) {
    SKIP_WITHOUT_TUT1();
    TWad wad;
    ASSERT_TRUE(LoadWad(wad, Tut1WadPath()));
    ASSERT_EQ(wad.AnimationCount, 731);
    TWad original;
    CopyWad(wad, original);

    // Counted before the rebuild, which rewrites the offsets and the word count that this sum
    // relies on.
    int overlong = 0;
    for (const TWadAnimation& a : wad.Animations)
        if (a.FrameOffset / 2 + std::int64_t{CopiedKeyframeCount(a)} * a.FrameSize > wad.FrameWordCount) ++overlong;
    EXPECT_EQ(overlong, 28);

    const TRebuildReport report = RebuildWad(wad);
    std::cout << "tut1.wad: " << report.FilledFrameWords << " keyframe words filled with 0\n";
    EXPECT_EQ(report.FilledFrameWords, 7597);
    EXPECT_EQ(RecordBytes(wad.Movables), RecordBytes(original.Movables));
    EXPECT_EQ(RecordBytes(wad.MeshData), RecordBytes(original.MeshData));
    EXPECT_EQ(TextureBytes(wad), TextureBytes(original));
    EXPECT_EQ(wad.MeshTreeCount, (wad.MeshPointerCount - 1) * 4);
    TWad once;
    CopyWad(wad, once);
    EXPECT_EQ(RebuildWad(wad).FilledFrameWords, 0);
    ExpectSameWad(once, wad);
}

} // namespace

namespace {

// What the rebuild command leaves: the outline's repairs, then the rebuild.
TWad RepairedAndRebuilt(const TWad& loaded) {
    TWad copy;
    InitWad(copy);
    CopyWad(loaded, copy);
    // Repairs are listed from the untouched input and applied before the rebuild, because they can
    // change how many keyframes an animation has: FrameEnd 2 under FrameStart 5 becomes 5, and no
    // keyframe becomes one.
    for (const WadRepair& repair : ListOutlineRepairs(loaded)) ApplyRepair(copy, repair);
    RebuildWad(copy);
    return copy;
}

// The budget's rebuild, worked out through the repaired view without copying
// the record, is the rebuild of the repaired record but for its two opaque
// blocks, and the planned size is what that saves to.
void ExpectRebuildThroughTheView(const TWad& loaded) {
    const RepairedWad repaired(loaded);
    TWad rebuilt = RepairedAndRebuilt(loaded);
    // Must come before the blocks are removed below, since the planned size includes them.
    EXPECT_EQ(RebuiltWadBytes(repaired.View()), SavedWadBytes(rebuilt));
    const TWad shape = RebuiltWithoutBlocks(repaired.View());
    EXPECT_EQ(shape.TextureSize, 0);
    EXPECT_EQ(shape.MeshWordCount, 0);
    EXPECT_TRUE(shape.MeshData.empty());
    // Blocks and their counts are cleared together to match the shape, so the comparison covers
    // the rest of the record.
    rebuilt.TextureBitmap.reset();
    rebuilt.TextureSize = 0;
    rebuilt.MeshWordCount = 0;
    rebuilt.MeshData.clear();
    ExpectSameWad(rebuilt, shape);
}

} // namespace

TEST(RebuiltWithoutBlocks, IsTheRebuildOfTheRepairedRecordButForItsBlocks) {
    WadFixture f = WadFixture::SingleObject(3);
    f.TextureBitmap.assign(24, 7);
    f.MeshData.assign(8, 3);
    f.MeshTree[0] = 9; // a damaged nesting flag
    // FrameEnd before FrameStart, and frames 0 to 10 at rate 4, which store a keyframe more than they list.
    f.Animations.push_back(Anim().Size(10).Frames(5, 2).Rate(1));
    f.Animations.push_back(Anim().Size(10).Frames(0, 10).Rate(4));
    // The longest run, 4 keyframes of 10 words from word 0, ends at word 40, so no keyframe word
    // has to be filled in.
    f.Frames.resize(60, 0x4000);
    ExpectRebuildThroughTheView(f.Wad());
}

TEST(RebuiltWithoutBlocks, Tut1) {
    SKIP_WITHOUT_TUT1();
    ExpectRebuildThroughTheView(LoadedWad(Tut1WadPath()));
}
