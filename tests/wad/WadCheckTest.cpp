// CheckWad: one small fixture per condition, the severity each gets, and the
// file offset each names.
#include "support/SharedWads.h"
#include "support/WadFixture.h"
#include "wad/PellomarError.h"
#include "wad/WadCheck.h"
#include "wad/WadOffsets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace {

// One movable with three meshes, one animation with one keyframe of 12 words
// (box, offset, three one-word rotations): clean.
WadFixture Clean() { return WadFixture::SingleObject(3); }

std::uint64_t AnimationFieldOffset(const WadFixture& f, std::size_t index, std::size_t field) {
    return f.CountOffset(WadSection::Animations) + 4 + index * 40 + field;
}

struct Case {
    const char* name;
    std::function<void(WadFixture&)> damage;
    WadSeverity severity;
    const char* record;
    std::int64_t index;
    const char* field;
    std::int64_t value;
    // Where the value lies in the fixture's file.
    std::function<std::uint64_t(const WadFixture&)> offset;
};

std::function<std::uint64_t(const WadFixture&)> AnimField(std::size_t index, std::size_t field) {
    return [=](const WadFixture& f) { return AnimationFieldOffset(f, index, field); };
}
std::function<std::uint64_t(const WadFixture&)> StateChangeField(std::size_t index, std::size_t field) {
    return [=](const WadFixture& f) { return f.CountOffset(WadSection::StateChanges) + 4 + index * 6 + field; };
}
std::function<std::uint64_t(const WadFixture&)> Word(WadSection s, std::uint64_t index, std::uint64_t size) {
    return [=](const WadFixture& f) { return f.CountOffset(s) + 4 + index * size; };
}

// A keyframe of `size` words at the end of Frames whose rotations are `rotations`.
void OneKeyframe(WadFixture& f, std::uint8_t size, std::vector<std::uint16_t> rotations) {
    f.Animations[0].FrameSize = size;
    f.Frames.resize(9);
    f.Frames.insert(f.Frames.end(), rotations.begin(), rotations.end());
}

const Case kCases[] = {
    {"StateChangeRunPastEnd",
     [](WadFixture& f) {
         f.StateChanges = {StateChangeRec(2, 0, 0)};
         f.Animations[0].StateChange = 0;
         f.Animations[0].NumStateChanges = 2;
     },
     WadSeverity::Error, "Animation", 0, "StateChange", 0, AnimField(0, offsetof(TWadAnimation, StateChange))},
    {"DispatchRunPastEnd",
     [](WadFixture& f) {
         f.StateChanges = {StateChangeRec(2, 0, 0), StateChangeRec(3, 1, 1)};
         f.Dispatches = {TWadDispatch{0, 5, 0, 0}};
     },
     WadSeverity::Error, "StateChange", 1, "AnimDispatch", 1, StateChangeField(1, offsetof(TWadStateChange, AnimDispatch))},
    {"CommandRunStartsPastEnd",
     [](WadFixture& f) {
         f.Commands = {3};
         f.Animations[0].AnimCom = 0;
         f.Animations[0].NumAnimCom = 2;
     },
     WadSeverity::Error, "Animation", 0, "AnimCom", 0, AnimField(0, offsetof(TWadAnimation, AnimCom))},
    {"CommandEndsPastSection",
     [](WadFixture& f) {
         f.Commands = {3, 1, 5}; // the second command needs four words, two are left
         f.Animations[0].NumAnimCom = 2;
     },
     WadSeverity::Error, "Animation", 0, "Commands[1]", 1, Word(WadSection::Commands, 1, 2)},
    {"UnknownOpcode",
     [](WadFixture& f) {
         f.Commands = {5, 10, 20, 9, 3};
         f.Animations[0].NumAnimCom = 3;
     },
     WadSeverity::Error, "Animation", 0, "Commands[3]", 9, Word(WadSection::Commands, 3, 2)},
    {"OpcodeZero",
     [](WadFixture& f) {
         f.Commands = {0};
         f.Animations[0].NumAnimCom = 1;
     },
     WadSeverity::Error, "Animation", 0, "Commands[0]", 0, Word(WadSection::Commands, 0, 2)},
    {"NegativeFrameOffsetWithoutKeyframes",
     [](WadFixture& f) { f.Animations[0] = Anim().Offset(-2).Size(12).Rate(1).Frames(5, 3); },
     WadSeverity::Error, "Animation", 0, "FrameOffset", -2, AnimField(0, 0)},
    {"FrameRateZero",
     [](WadFixture& f) { f.Animations[0].FrameEnd = 4; f.Animations[0].FrameRate = 0; },
     WadSeverity::Error, "Animation", 0, "FrameRate", 0, AnimField(0, offsetof(TWadAnimation, FrameRate))},
    {"FrameSizeBelowNine",
     [](WadFixture& f) { f.Animations[0].FrameSize = 7; },
     WadSeverity::Error, "Animation", 0, "FrameSize", 7, AnimField(0, offsetof(TWadAnimation, FrameSize))},
    {"FrameSizeZero",
     [](WadFixture& f) { f.Animations[0].FrameSize = 0; },
     WadSeverity::Note, "Animation", 0, "FrameSize", 0, AnimField(0, offsetof(TWadAnimation, FrameSize))},
    {"KeyframesRunPastEnd",
     [](WadFixture& f) { f.Animations[0].FrameEnd = 1; }, // three keyframes asked for, one stored
     WadSeverity::Note, "Animation", 0, "FrameOffset", 0, AnimField(0, 0)},
    {"FirstKeyframePastEnd",
     [](WadFixture& f) { f.Animations[0].FrameOffset = 24; }, // word 12 of 12
     WadSeverity::Error, "Animation", 0, "FrameOffset", 24, AnimField(0, 0)},
    {"RotationEntryStraddles",
     [](WadFixture& f) {
         OneKeyframe(f, 12, {0x4000, 0x4000, 0x0000, 0x0000}); // the two-word entry at word 11 ends at 13
     },
     WadSeverity::Note, "Animation", 0, "Frames[11]", 0, Word(WadSection::Frames, 11, 2)},
    {"RotationWalkLeavesFrames",
     [](WadFixture& f) { OneKeyframe(f, 12, {0x4000, 0x4000, 0x0000}); },
     WadSeverity::Error, "Animation", 0, "Frames[11]", 0, Word(WadSection::Frames, 11, 2)},
    {"FrameStartAboveFrameEnd",
     [](WadFixture& f) { f.Animations[0].FrameStart = 6; f.Animations[0].FrameEnd = 5; },
     WadSeverity::Warning, "Animation", 0, "FrameEnd", 5, AnimField(0, offsetof(TWadAnimation, FrameEnd))},
    {"FrameEnd65535",
     [](WadFixture& f) {
         f.Animations[0].FrameEnd = 65535;
         f.Animations[0].FrameSize = 0; // keeps the keyframes from running past the end
     },
     WadSeverity::Warning, "Animation", 0, "FrameEnd", 65535, AnimField(0, offsetof(TWadAnimation, FrameEnd))},
    {"MeshTreeFlagSeven",
     [](WadFixture& f) { f.MeshTree[4] = 7; },
     WadSeverity::Warning, "MeshTree", 4, "NestingFlag", 7, Word(WadSection::MeshTree, 4, 4)},
    {"MeshTreeFlagAllOnes",
     [](WadFixture& f) { f.MeshTree[0] = -1; },
     WadSeverity::Warning, "MeshTree", 0, "NestingFlag", -1, Word(WadSection::MeshTree, 0, 4)},
    {"MeshTreeFlagOfUnfinishedGroup",
     [](WadFixture& f) { f.MeshTree.push_back(4); },
     WadSeverity::Warning, "MeshTree", 8, "NestingFlag", 4, Word(WadSection::MeshTree, 8, 4)},
    {"MeshPointerCountZero",
     [](WadFixture& f) { f.MeshPointers.clear(); f.MeshTree.clear(); },
     WadSeverity::Error, "WAD", -1, "MeshPointerCount", 0,
     [](const WadFixture& f) { return std::uint64_t{f.CountOffset(WadSection::MeshPointers)}; }},
    {"RepackedAnimComAbove65535",
     [](WadFixture& f) {
         // 16384 four-word commands fill words 0 to 65535; the next animation would start at 65536.
         f.Commands.clear();
         for (int i = 0; i < 16384; ++i) f.Commands.insert(f.Commands.end(), {1, 0, 0, 0});
         f.Animations[0].NumAnimCom = 16384;
         f.Animations.push_back(Anim().Size(12).Frames(0, 0));
     },
     WadSeverity::Error, "Animation", 1, "AnimCom", 65536, AnimField(1, offsetof(TWadAnimation, AnimCom))},
    {"RepackedStateChangeAbove65535",
     [](WadFixture& f) {
         // Shared runs count once per owner: 65535 + 1 state changes come before animation 2.
         f.StateChanges.assign(65535, StateChangeRec(1, 0, 0));
         f.Animations[0].NumStateChanges = 65535;
         f.Animations.push_back(Anim().Size(12).Frames(0, 0).States(0, 1));
         f.Animations.push_back(Anim().Size(12).Frames(0, 0));
     },
     WadSeverity::Error, "Animation", 2, "StateChange", 65536, AnimField(2, offsetof(TWadAnimation, StateChange))},
    {"RepackedAnimDispatchAbove65535",
     [](WadFixture& f) {
         f.Dispatches.assign(65535, TWadDispatch{0, 1, 0, 0});
         f.StateChanges = {StateChangeRec(1, 0, 65535), StateChangeRec(2, 0, 1), StateChangeRec(3, 0, 0)};
         f.Animations[0].NumStateChanges = 3;
     },
     WadSeverity::Error, "StateChange", 2, "AnimDispatch", 65536,
     StateChangeField(2, offsetof(TWadStateChange, AnimDispatch))},
    {"RepackedFrameOffsetAbove32Bits",
     [](WadFixture& f) {
         // 65536 keyframes of 255 words each; the 65th such animation passes 2^31 bytes.
         f.Animations.assign(70, Anim().Size(255).Rate(1).Frames(0, 65534));
     },
     WadSeverity::Error, "Animation", 64, "FrameOffset", 2LL * 65 * 65536 * 255, AnimField(64, 0)},
};

class CheckCondition : public testing::TestWithParam<Case> {};

TEST_P(CheckCondition, IsReportedWithItsSeverityRecordValueAndOffset) {
    const Case& c = GetParam();
    WadFixture f = Clean();
    c.damage(f);
    const std::vector<WadFinding> findings = CheckWad(f.Wad());

    const std::uint64_t offset = c.offset(f);
    const auto match = std::find_if(findings.begin(), findings.end(), [&](const WadFinding& x) {
        return x.Severity == c.severity && x.Record == c.record && x.Index == c.index && x.Field == c.field;
    });
    ASSERT_NE(match, findings.end()) << "findings:\n" << [&] {
        std::string all;
        for (const WadFinding& x : findings) all += FormatFinding(x) + "\n";
        return all;
    }();
    EXPECT_EQ(match->Value, c.value);
    EXPECT_EQ(match->Offset, offset);
    EXPECT_FALSE(match->Limit.empty());
    EXPECT_NE(match->Text.find(std::to_string(c.value)), std::string::npos) << match->Text;

    // Whatever a rebuild refuses, the check calls an error.
    TWad w = f.Wad();
    bool refused = false;
    try {
        RebuildWad(w);
    } catch (const PellomarError&) {
        refused = true;
    }
    if (refused) {
        EXPECT_TRUE(std::any_of(findings.begin(), findings.end(),
                                [](const WadFinding& x) { return x.Severity == WadSeverity::Error; }));
    }
}

INSTANTIATE_TEST_SUITE_P(Conditions, CheckCondition, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

TEST(CheckWad, CleanSingleObjectHasNoFinding) {
    EXPECT_TRUE(CheckWad(Clean().Wad()).empty());
}

TEST(CheckWad, EmptyWadOnlyLacksMeshPointers) {
    const std::vector<WadFinding> findings = CheckWad(WadFixture().Wad());
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].Field, "MeshPointerCount");
}

TEST(CheckWad, ListsFindingsInFileOrderWithTheLineFormat) {
    WadFixture f = Clean();
    f.MeshTree[4] = 9;
    f.Animations[0].FrameSize = 7;
    const std::vector<WadFinding> findings = CheckWad(f.Wad());
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_LT(findings[0].Offset, findings[1].Offset);
    EXPECT_EQ(FormatFinding(findings[0]),
              "error: Animation 0: FrameSize 7 is below 9: a keyframe cannot hold its bounding box and offset, so "
              "every reader takes them from the words that follow it (at offset " +
                  std::to_string(AnimationFieldOffset(f, 0, 5)) + ")");
    EXPECT_EQ(FindingSubject(findings[1]), "MeshTree 4");
}

TEST(CheckWad, AnimationWithoutKeyframesIgnoresItsFrameSizeAndOffset) {
    WadFixture f = Clean();
    f.Animations.push_back(Anim().Offset(1000).Size(3).Rate(1).Frames(5, 3)); // count 0
    const std::vector<WadFinding> findings = CheckWad(f.Wad());
    ASSERT_EQ(findings.size(), 1u) << FormatFinding(findings.back());
    EXPECT_EQ(findings[0].Field, "FrameEnd");
}

TEST(CheckWad, OffsetPastTheLimitIsReportedOnceForTheFirstOwner) {
    WadFixture f = Clean();
    f.StateChanges.assign(65535, StateChangeRec(1, 0, 0));
    f.Animations[0].NumStateChanges = 65535;
    f.Animations.push_back(Anim().Size(12).Frames(0, 0).States(0, 1));
    for (int i = 0; i < 3; ++i) f.Animations.push_back(Anim().Size(12).Frames(0, 0));
    const std::vector<WadFinding> findings = CheckWad(f.Wad());
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(FindingSubject(findings[0]), "Animation 2");
    EXPECT_NE(findings[0].Text.find("(and so for the 2 animations after it)"), std::string::npos) << findings[0].Text;
}

TEST(CheckWad, StraddlingKeyframesOfOneAnimationMakeOneFinding) {
    WadFixture f = Clean();
    // Four keyframes of 12 words, each ending in a two-word entry on its last word.
    f.Frames.clear();
    for (int k = 0; k < 4; ++k) {
        f.Frames.insert(f.Frames.end(), 9, 0);
        f.Frames.insert(f.Frames.end(), {0x4000, 0x4000, 0x0000});
    }
    f.Frames.push_back(0x4000); // the last one's second word is still inside Frames
    f.Animations[0] = Anim().Size(12).Rate(1).Frames(0, 2); // (3 + 1) / 1 = 4 keyframes
    const std::vector<WadFinding> findings = CheckWad(f.Wad());
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].Severity, WadSeverity::Note);
    EXPECT_NE(findings[0].Text.find("and 3 more"), std::string::npos) << findings[0].Text;
}

// The walk over rotation entries is answered without walking; compare it with
// a plain walk on every mix of one- and two-word entries of a few keyframes.
TEST(CheckWad, RotationWalkAgreesWithAPlainWalk) {
    for (unsigned pattern = 0; pattern < (1u << 10); ++pattern) {
        WadFixture f = Clean();
        f.Frames.assign(9, 0);
        for (int i = 0; i < 10; ++i) f.Frames.push_back(static_cast<std::uint16_t>((pattern >> i) & 1 ? 0x8000 : 0x0000));
        f.Frames.push_back(0x4000);
        for (std::uint8_t size = 10; size <= 19; ++size) {
            f.Animations[0].FrameSize = size;
            std::size_t q = 9;
            do q += (f.Frames[q] & 0xC000) ? 1 : 2; while (q < size);
            const bool straddles = q > size;
            bool reported = false;
            for (const WadFinding& x : CheckWad(f.Wad())) reported |= x.Field.rfind("Frames[", 0) == 0;
            EXPECT_EQ(reported, straddles) << "pattern " << pattern << " size " << int(size);
        }
    }
}

TEST(WadOffsets, FollowTheCountsInFileOrder) {
    WadFixture f = Clean();
    f.Commands = {3, 4, 3};
    const TWad w = f.Wad();
    const TWadOffsets offsets(w);
    for (int s = 0; s < kWadSectionCount; ++s)
        EXPECT_EQ(offsets.Count(WadSection(s)), f.CountOffset(WadSection(s))) << kWadSections[s].CountField;
    EXPECT_EQ(offsets.Element(WadSection::Commands, 2), f.CountOffset(WadSection::Commands) + 4 + 4);
    EXPECT_EQ(offsets.End(), f.Bytes().size());
}

TEST(WadOffsets, UseSixtyFourBits) {
    TWad w;
    w.FrameWordCount = 2147483647;
    w.MovableCount = 2147483647;
    const TWadOffsets offsets(w);
    EXPECT_EQ(offsets.Count(WadSection::StaticMeshes), 4 + 4 * 11 + 2ULL * 2147483647 + 18ULL * 2147483647);
}

TEST(CheckWad, DemoWadHasExactlyItsTwoDamagedValues) {
    TWad w;
    InitWad(w);
    LoadWad(w, DemoWadPath());
    const std::vector<WadFinding> findings = CheckWad(w);
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(FindingSubject(findings[0]), "Animation 4");
    EXPECT_EQ(findings[0].Field, "FrameEnd");
    EXPECT_EQ(FindingSubject(findings[1]), "MeshTree 24");
    EXPECT_EQ(findings[1].Value, 7);
    for (const WadFinding& x : findings) EXPECT_EQ(x.Severity, WadSeverity::Warning);
}

// tut1.wad: 27 animations whose keyframes run past the end of Frames (the
// last object's animations point at the final keyframes), 76 with FrameSize
// 0, and keyframes with an odd padding word; nothing a rebuild refuses.
TEST(CheckWad, Tut1HasOnlyNotes) {
    SKIP_WITHOUT_TUT1();
    TWad w;
    InitWad(w);
    LoadWad(w, Tut1WadPath());
    int pastEnd = 0, frameSizeZero = 0, straddles = 0;
    for (const WadFinding& x : CheckWad(w)) {
        EXPECT_EQ(x.Severity, WadSeverity::Note) << FormatFinding(x);
        pastEnd += x.Field == "FrameOffset";
        frameSizeZero += x.Field == "FrameSize";
        straddles += x.Field.rfind("Frames[", 0) == 0;
    }
    EXPECT_EQ(pastEnd, 27);
    EXPECT_EQ(frameSizeZero, 76);
    EXPECT_GT(straddles, 0);
}

} // namespace
