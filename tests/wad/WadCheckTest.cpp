// CheckWad: one small fixture per condition, the severity each gets, and the
// file offset each names.
#include "support/SharedWads.h"
#include "support/WadFixture.h"
#include "wad/OutlineRepairs.h"
#include "wad/PellomarError.h"
#include "wad/WadCheck.h"
#include "wad/WadOffsets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <random>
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
    // What it stops: "", "rebuild" or "outline rebuild".
    const char* blocks = "";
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
     WadSeverity::Error, "Animation", 0, "StateChange", 0, AnimField(0, offsetof(TWadAnimation, StateChange)), "rebuild"},
    {"DispatchRunPastEnd",
     [](WadFixture& f) {
         f.StateChanges = {StateChangeRec(2, 0, 0), StateChangeRec(3, 1, 1)};
         f.Dispatches = {TWadDispatch{0, 5, 0, 0}};
     },
     WadSeverity::Error, "StateChange", 1, "AnimDispatch", 1, StateChangeField(1, offsetof(TWadStateChange, AnimDispatch))},
    {"DispatchRunPastEndOfAReachedStateChange",
     [](WadFixture& f) {
         f.StateChanges = {StateChangeRec(2, 0, 0), StateChangeRec(3, 1, 1)};
         f.Dispatches = {TWadDispatch{0, 5, 0, 0}};
         f.Animations[0].NumStateChanges = 2;
     },
     WadSeverity::Error, "StateChange", 1, "AnimDispatch", 1, StateChangeField(1, offsetof(TWadStateChange, AnimDispatch)),
     "rebuild"},
    {"CommandRunStartsPastEnd",
     [](WadFixture& f) {
         f.Commands = {3};
         f.Animations[0].AnimCom = 0;
         f.Animations[0].NumAnimCom = 2;
     },
     WadSeverity::Error, "Animation", 0, "AnimCom", 0, AnimField(0, offsetof(TWadAnimation, AnimCom)), "rebuild"},
    {"CommandEndsPastSection",
     [](WadFixture& f) {
         f.Commands = {3, 1, 5}; // the second command needs four words, two are left
         f.Animations[0].NumAnimCom = 2;
     },
     WadSeverity::Error, "Animation", 0, "Commands[1]", 1, Word(WadSection::Commands, 1, 2), "rebuild"},
    {"UnknownOpcode",
     [](WadFixture& f) {
         f.Commands = {5, 10, 20, 9, 3};
         f.Animations[0].NumAnimCom = 3;
     },
     WadSeverity::Warning, "Animation", 0, "Commands[3]", 9, Word(WadSection::Commands, 3, 2)},
    {"OpcodeZero",
     [](WadFixture& f) {
         f.Commands = {0};
         f.Animations[0].NumAnimCom = 1;
     },
     WadSeverity::Warning, "Animation", 0, "Commands[0]", 0, Word(WadSection::Commands, 0, 2)},
    {"NegativeFrameOffsetWithoutKeyframes",
     [](WadFixture& f) { f.Animations[0] = Anim().Offset(-2).Size(12).Rate(1).Frames(5, 3); },
     WadSeverity::Error, "Animation", 0, "FrameOffset", -2, AnimField(0, 0), "rebuild"},
    {"FrameRateZero",
     [](WadFixture& f) { f.Animations[0].FrameEnd = 4; f.Animations[0].FrameRate = 0; },
     WadSeverity::Error, "Animation", 0, "FrameRate", 0, AnimField(0, offsetof(TWadAnimation, FrameRate)), "outline rebuild"},
    {"FrameSizeBelowNine",
     [](WadFixture& f) { f.Animations[0].FrameSize = 7; },
     WadSeverity::Warning, "Animation", 0, "FrameSize", 7, AnimField(0, offsetof(TWadAnimation, FrameSize))},
    {"FrameSizeZero",
     [](WadFixture& f) { f.Animations[0].FrameSize = 0; },
     WadSeverity::Note, "Animation", 0, "FrameSize", 0, AnimField(0, offsetof(TWadAnimation, FrameSize))},
    {"KeyframesRunPastEnd",
     [](WadFixture& f) { f.Animations[0].FrameEnd = 1; }, // three keyframes asked for, one stored
     WadSeverity::Warning, "Animation", 0, "FrameOffset", 0, AnimField(0, 0)},
    {"FirstKeyframePastEnd",
     [](WadFixture& f) { f.Animations[0].FrameOffset = 24; }, // word 12 of 12
     WadSeverity::Warning, "Animation", 0, "FrameOffset", 24, AnimField(0, 0)},
    {"RotationEntryStraddles",
     [](WadFixture& f) {
         OneKeyframe(f, 12, {0x4000, 0x4000, 0x0000, 0x0000}); // the two-word entry at word 11 ends at 13
     },
     WadSeverity::Note, "Animation", 0, "Frames[11]", 0, Word(WadSection::Frames, 11, 2)},
    {"RotationWalkLeavesFrames",
     [](WadFixture& f) { OneKeyframe(f, 12, {0x4000, 0x4000, 0x0000}); },
     WadSeverity::Warning, "Animation", 0, "Frames[11]", 0, Word(WadSection::Frames, 11, 2)},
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
     [](const WadFixture& f) { return std::uint64_t{f.CountOffset(WadSection::MeshPointers)}; }, "rebuild"},
    {"RepackedAnimComAbove65535",
     [](WadFixture& f) {
         // 16384 four-word commands fill words 0 to 65535; the next animation would start at 65536.
         f.Commands.clear();
         for (int i = 0; i < 16384; ++i) f.Commands.insert(f.Commands.end(), {1, 0, 0, 0});
         f.Animations[0].NumAnimCom = 16384;
         f.Animations.push_back(Anim().Size(12).Frames(0, 0));
     },
     WadSeverity::Error, "Animation", 1, "AnimCom", 65536, AnimField(1, offsetof(TWadAnimation, AnimCom)), "rebuild"},
    {"RepackedStateChangeAbove65535",
     [](WadFixture& f) {
         // Shared runs count once per owner: 65535 + 1 state changes come before animation 2.
         f.StateChanges.assign(65535, StateChangeRec(1, 0, 0));
         f.Animations[0].NumStateChanges = 65535;
         f.Animations.push_back(Anim().Size(12).Frames(0, 0).States(0, 1));
         f.Animations.push_back(Anim().Size(12).Frames(0, 0));
     },
     WadSeverity::Error, "Animation", 2, "StateChange", 65536, AnimField(2, offsetof(TWadAnimation, StateChange)), "rebuild"},
    {"RepackedAnimDispatchAbove65535",
     [](WadFixture& f) {
         f.Dispatches.assign(65535, TWadDispatch{0, 1, 0, 0});
         f.StateChanges = {StateChangeRec(1, 0, 65535), StateChangeRec(2, 0, 1), StateChangeRec(3, 0, 0)};
         f.Animations[0].NumStateChanges = 3;
     },
     WadSeverity::Error, "StateChange", 2, "AnimDispatch", 65536,
     StateChangeField(2, offsetof(TWadStateChange, AnimDispatch)), "rebuild"},
    {"RepackedFrameOffsetAbove32Bits",
     [](WadFixture& f) {
         // 65536 keyframes of 255 words each; the 65th such animation passes 2^31 bytes.
         f.Animations.assign(70, Anim().Size(255).Rate(1).Frames(0, 65534));
     },
     WadSeverity::Error, "Animation", 64, "FrameOffset", 2LL * 65 * 65536 * 255, AnimField(64, 0), "rebuild"},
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

    const std::string blocks = c.blocks;
    EXPECT_EQ(match->BlocksOutline, blocks.find("outline") != std::string::npos);
    EXPECT_EQ(match->BlocksRebuild, blocks.find("rebuild") != std::string::npos);

    // The rebuild of the repaired record fails exactly when a finding blocks it.
    TWad w = f.Wad();
    for (const WadRepair& r : ListOutlineRepairs(w)) ApplyRepair(w, r);
    bool refused = false;
    try {
        RebuildWad(w);
    } catch (const PellomarError&) {
        refused = true;
    }
    EXPECT_EQ(refused, std::any_of(findings.begin(), findings.end(), [](const WadFinding& x) { return x.BlocksRebuild; }));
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
    f.Animations[0].FrameOffset = -2;
    f.Animations.push_back(Anim().Size(12).Frames(1, 2)); // FrameRate 0
    const std::vector<WadFinding> findings = CheckWad(f.Wad());
    ASSERT_EQ(findings.size(), 3u);
    EXPECT_EQ(FormatFinding(findings[0]),
              "error: Animation 0: FrameOffset -2 is below 0, before the start of Frames (at offset " +
                  std::to_string(AnimationFieldOffset(f, 0, 0)) + ") (the rebuild refuses it)");
    EXPECT_EQ(FormatFinding(findings[1]),
              "error: Animation 1: FrameRate 0 is below 1 while FrameStart 1 differs from FrameEnd 2: the keyframe "
              "count is undefined (at offset " +
                  std::to_string(AnimationFieldOffset(f, 1, 4)) + ") (stops the outline)");
    EXPECT_EQ(FormatFinding(findings[2]),
              "warning: MeshTree 4: NestingFlag 9 of mesh 2 is not 0 to 3; the outline sets it to 0 and hangs the "
              "mesh below the previous one (at offset " +
                  std::to_string(f.CountOffset(WadSection::MeshTree) + 4 + 16) + ")");
    EXPECT_THAT(BlockedCommands(findings[1]), testing::ElementsAre(testing::StrEq("outline"), testing::StrEq("rebuild")));
    EXPECT_THAT(BlockedCommands(findings[0]), testing::ElementsAre(testing::StrEq("rebuild")));
    EXPECT_TRUE(BlockedCommands(findings[2]).empty());
}

// The check judges the record as the commands see it, after the outline's
// repairs: each is a warning, and what follows from the repaired values is
// what the outline and the rebuild really do.
TEST(CheckWad, JudgesTheRepairedRecord) {
    struct Repaired {
        const char* name;
        TWadAnimation animation;
        std::vector<std::string> fields; // of animation 1's findings, in file order
    };
    const Repaired cases[] = {
        // FrameRate 0 with FrameEnd below FrameStart: the repair makes them
        // equal, one keyframe, nothing stops.
        {"EndBelowStartWithRateZero", Anim().Size(12).Frames(6, 2), {"FrameEnd"}},
        // FrameEnd 65535 becomes 0, below FrameStart 4: no keyframe, so none
        // past the end of Frames and nothing zero-filled; but a FrameOffset
        // past the end gives a move no place for it (an error: extract refuses).
        {"MissingEndAfterTheStart", Anim().Offset(1000).Size(12).Rate(1).Frames(4, 65535), {"FrameOffset", "FrameEnd"}},
        {"NoKeyframeRightAtTheEnd", Anim().Offset(24).Size(12).Rate(1).Frames(4, 65535), {"FrameEnd"}},
        // The same with FrameRate 0: the count is undefined after the repair.
        {"MissingEndWithRateZero", Anim().Size(12).Frames(4, 65535), {"FrameRate", "FrameEnd"}},
        // An end below the start becomes the start: one keyframe of 3 words, past the end.
        {"RepairGivesAKeyframe", Anim().Offset(1000).Size(3).Rate(1).Frames(5, 3), {"FrameOffset", "FrameSize", "FrameEnd"}},
    };
    for (const Repaired& c : cases) {
        WadFixture f = Clean();
        f.Animations.push_back(c.animation);
        std::vector<std::string> fields;
        for (const WadFinding& x : CheckWad(f.Wad()))
            if (x.Record == "Animation" && x.Index == 1) fields.push_back(x.Field);
        EXPECT_EQ(fields, c.fields) << c.name;
    }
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

// tut1.wad: 28 animations whose copied keyframes run past the end of Frames
// (the last object's animations point at the final keyframes), which the
// rebuild fills with zeros: warnings. 76 animations with FrameSize 0 and keyframes
// with an odd padding word are notes. Nothing stops a command.
TEST(CheckWad, Tut1HasTwentyEightWarningsAndNoError) {
    SKIP_WITHOUT_TUT1();
    TWad w;
    InitWad(w);
    LoadWad(w, Tut1WadPath());
    int pastEnd = 0, frameSizeZero = 0, straddles = 0;
    for (const WadFinding& x : CheckWad(w)) {
        EXPECT_NE(x.Severity, WadSeverity::Error) << FormatFinding(x);
        EXPECT_FALSE(x.BlocksOutline || x.BlocksRebuild) << FormatFinding(x);
        if (x.Severity == WadSeverity::Warning) {
            EXPECT_EQ(x.Field, "FrameOffset") << FormatFinding(x);
            ++pastEnd;
        }
        frameSizeZero += x.Field == "FrameSize";
        straddles += x.Field.rfind("Frames[", 0) == 0;
    }
    EXPECT_EQ(pastEnd, 28);
    EXPECT_EQ(frameSizeZero, 76);
    EXPECT_GT(straddles, 0);
}

} // namespace

namespace {

// Keyframe walks are answered from a table per FrameSize once the keyframes
// of that size outnumber the words, and one by one otherwise: an animation's
// rotation findings must not depend on which, so they are the same checked
// alone and among many animations sharing the same keyframes.
TEST(CheckWad, RotationFindingsDoNotDependOnHowManyAnimationsShareTheKeyframes) {
    std::mt19937 random(12);
    WadFixture f = Clean();
    f.Frames.clear();
    for (int i = 0; i < 600; ++i) f.Frames.push_back(random() % 3 == 0 ? 0x4000 : 0x0000);
    std::vector<TWadAnimation> animations;
    for (int a = 0; a < 30; ++a) {
        const int count = 1 + int(random() % 60);
        TWadAnimation anim = Anim()
                                 .Offset(static_cast<std::int32_t>(2 * (random() % 300)))
                                 .Size(static_cast<std::uint8_t>(10 + random() % 5))
                                 .Rate(1)
                                 .Frames(0, static_cast<std::uint16_t>(count == 1 ? 0 : count - 2));
        animations.push_back(anim);
    }
    auto rotationFindings = [](const TWad& wad, std::size_t index) {
        std::vector<std::string> texts;
        for (const WadFinding& x : CheckWad(wad))
            if (x.Index == std::int64_t(index) && x.Record == "Animation" &&
                (x.Field.rfind("Frames[", 0) == 0 || x.Text.find("too near the end") != std::string::npos))
                texts.push_back(FormatFinding(x));
        return texts;
    };
    WadFixture shared = f;
    shared.Animations.clear();
    for (int copy = 0; copy < 40; ++copy) shared.Animations.insert(shared.Animations.end(), animations.begin(), animations.end());
    const TWad sharedWad = shared.Wad();
    int reported = 0;
    for (std::size_t a = 0; a < animations.size(); ++a) {
        WadFixture alone = f;
        alone.Animations = {animations[a]};
        std::vector<std::string> expected = rotationFindings(alone.Wad(), 0);
        reported += !expected.empty();
        // The same animation 39 copies later, in the shared WAD, names itself by its own index.
        const std::size_t index = 39 * animations.size() + a;
        std::vector<std::string> got = rotationFindings(sharedWad, index);
        // File offsets move with the number of animations before them.
        for (std::string& text : expected) {
            const std::string from = "Animation 0:", to = "Animation " + std::to_string(index) + ":";
            text.replace(text.find(from), from.size(), to);
            text.erase(text.find("(at offset "));
        }
        for (std::string& text : got) text.erase(text.find("(at offset "));
        EXPECT_EQ(got, expected) << "animation " << a;
    }
    EXPECT_GT(reported, 5) << "the random keyframes should straddle often";
}

} // namespace

// A finding about a movable or a static mesh names it by its number and slot
// name too; other records, and an index past the record, as they are.
TEST(CheckWad, FindingsOfObjectsNameTheirSlots) {
    WadFixture f;
    f.Movables = {MovableRec(8), MovableRec(470)};
    f.StaticMeshes.resize(1);
    f.StaticMeshes[0].IdObj = 1;
    const TWad wad = f.Wad();
    const auto line = [&](const char* record, std::int64_t index) {
        WadFinding finding;
        finding.Severity = WadSeverity::Error;
        finding.Record = record;
        finding.Index = index;
        finding.Text = "why";
        finding.Offset = 7;
        EXPECT_EQ(FormatFinding(finding, wad).substr(0, 7), FormatFinding(finding).substr(0, 7));
        return FormatFinding(finding, wad);
    };
    EXPECT_EQ(line("Movable", 0), "error: Movable 0 (ObjectId 8, LARA_SKIN): why (at offset 7)");
    EXPECT_EQ(line("Movable", 1), "error: Movable 1 (ObjectId 470): why (at offset 7)");
    EXPECT_EQ(line("Movable", 2), "error: Movable 2: why (at offset 7)");
    EXPECT_EQ(line("StaticMesh", 0), "error: StaticMesh 0 (IdObj 1, PLANT1): why (at offset 7)");
    EXPECT_EQ(line("Animation", 0), "error: Animation 0: why (at offset 7)");
}
