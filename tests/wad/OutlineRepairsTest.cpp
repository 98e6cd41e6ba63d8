// ListOutlineRepairs: the repairs of the full outline, in its order, with
// values and offsets derived by hand from the fixture.
#include "support/WadFixture.h"
#include "wad/OutlineRepairs.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace {

// What a test expects of one repair.
struct Expected {
    WadRepairKind kind;
    // The animation's index, or for a flag repair the word's index in MeshTree, so the second
    // group's flag is 4 and not 1.
    std::int64_t index;
    // The value just before and just after this repair. When two repairs hit one field, the second
    // starts from what the first left, not from what the WAD stored.
    std::int64_t from, to;
    bool counted;
};

struct Case {
    const char* name;
    // Edits a fresh three-mesh fixture before the record is built; an empty repairs list means the
    // edit must lead to none.
    std::function<void(WadFixture&)> damage;
    std::vector<Expected> repairs;
};

constexpr auto kBeforeStart = WadRepairKind::FrameEndBeforeStart;
constexpr auto kFlag = WadRepairKind::MeshTreeFlag;
constexpr auto kMissing = WadRepairKind::FrameEndMissing;

// The clean single object has three meshes: flags at MeshTree words 0 and 4.
const Case kCases[] = {
    {"CleanWadHasNone", [](WadFixture&) {}, {}},
    {"EndBeforeStart",
     [](WadFixture& f) { f.Animations[0].FrameStart = 10; f.Animations[0].FrameEnd = 5; },
     {{kBeforeStart, 0, 5, 10, true}}},
    {"EqualStartAndEndIsNoFault", [](WadFixture& f) { f.Animations[0].FrameStart = f.Animations[0].FrameEnd = 7; }, {}},
    {"MissingEndIsNotCounted",
     [](WadFixture& f) { f.Animations[0].FrameEnd = 65535; },
     {{kMissing, 0, 65535, 0, false}}},
    {"FlagsInTreeOrderAfterTheAnimationSection",
     [](WadFixture& f) {
         // Word 4 is damaged before word 0, yet the expected rows run 0, 4, 8: the order follows
         // the tree, not the edits.
         f.MeshTree[4] = 7;
         f.MeshTree[0] = -1;
         f.MeshTree.push_back(4); // the unfinished third group's flag
         f.Animations[0].FrameStart = 3; // FrameEnd 0
     },
     {{kBeforeStart, 0, 0, 3, true}, {kFlag, 0, -1, 0, true}, {kFlag, 4, 7, 0, true}, {kFlag, 8, 4, 0, true}}},
    {"SelfUndoingPairIsListedTwice",
     [](WadFixture& f) { f.Animations[0].FrameStart = 65535; f.Animations[0].FrameEnd = 0; },
     {{kBeforeStart, 0, 0, 65535, true}, {kMissing, 0, 65535, 0, false}}},
    {"KeyframeSectionComesLastForEveryAnimation",
     [](WadFixture& f) {
         // Animation 1 lacks an end and animation 2 ends before it starts. Animation 2's row still
         // comes first, because the missing ends are handled in a later section.
         f.Animations.push_back(Anim().Size(12).Frames(0, 65535));
         f.Animations.push_back(Anim().Size(12).Frames(9, 2));
     },
     {{kBeforeStart, 2, 2, 9, true}, {kMissing, 1, 65535, 0, false}}},
    {"StopsAtAnUndefinedKeyframeCount",
     [](WadFixture& f) {
         // Animation 1 has FrameRate 0 and, after its repair, FrameEnd 0 below
         // FrameStart 4: the outline stops there, before animation 2's repair.
         f.Animations.push_back(Anim().Size(12).Frames(4, 65535));
         // This end would be repaired too if the outline got this far, so its absence from the
         // expected rows proves the stop.
         f.Animations.push_back(Anim().Size(12).Frames(0, 65535));
     },
     {{kMissing, 1, 65535, 0, false}}},
    {"RepairedEndDefinesTheCount",
     [](WadFixture& f) {
         // FrameRate 0 with FrameEnd below FrameStart: the repair makes them equal, one keyframe.
         f.Animations.push_back(Anim().Size(12).Frames(6, 2));
         // Its row shows that the outline went past animation 1, whose frames are 6 to 6 once
         // repaired.
         f.Animations.push_back(Anim().Size(12).Frames(0, 65535));
     },
     {{kBeforeStart, 1, 2, 6, true}, {kMissing, 2, 65535, 0, false}}},
};

class OutlineRepairList : public testing::TestWithParam<Case> {};

TEST_P(OutlineRepairList, NamesEachRepairInOutlineOrder) {
    const Case& c = GetParam();
    WadFixture f = WadFixture::SingleObject(3);
    c.damage(f);
    const TWad wad = f.Wad();
    const std::vector<WadRepair> repairs = ListOutlineRepairs(wad);
    // Stops the test on a size mismatch, since the loop indexes c.repairs by the position in
    // repairs.
    ASSERT_EQ(repairs.size(), c.repairs.size());
    for (std::size_t i = 0; i < repairs.size(); ++i) {
        const WadRepair& r = repairs[i];
        const Expected& e = c.repairs[i];
        SCOPED_TRACE("repair " + std::to_string(i));
        EXPECT_EQ(r.Kind, e.kind);
        EXPECT_EQ(r.Index, e.index);
        EXPECT_EQ(r.OldValue, e.from);
        EXPECT_EQ(r.NewValue, e.to);
        EXPECT_EQ(r.Counted, e.counted);
        if (e.kind == kFlag) {
            EXPECT_STREQ(r.Record, "MeshTree");
            EXPECT_STREQ(r.Field, "NestingFlag");
            // The section's 4-byte count comes first, then 4-byte words: the flag at word 4 lies 4
            // + 16 = 20 bytes after the count's offset.
            EXPECT_EQ(r.Offset, f.CountOffset(WadSection::MeshTree) + 4 + 4 * std::uint64_t(e.index));
        } else {
            EXPECT_STREQ(r.Record, "Animation");
            EXPECT_STREQ(r.Field, "FrameEnd");
            // Records are 40 bytes with FrameEnd 26 bytes in, so animation 2's field lies 4 + 80 +
            // 26 = 110 bytes after the count's offset.
            EXPECT_EQ(r.Offset, f.CountOffset(WadSection::Animations) + 4 + 40 * std::uint64_t(e.index) + 26);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Repairs, OutlineRepairList, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

TEST(OutlineRepairList, AppliedInOrderTheyLeaveTheRepairedValues) {
    WadFixture f = WadFixture::SingleObject(3);
    f.Animations[0].FrameStart = 65535;
    f.MeshTree[4] = 9;
    TWad wad = f.Wad();
    // The list is built once, before the first repair changes the record. Order counts: the two
    // FrameEnd repairs applied the other way round would leave 65535 instead of 0.
    for (const WadRepair& r : ListOutlineRepairs(wad)) ApplyRepair(wad, r);
    EXPECT_EQ(wad.Animations[0].FrameEnd, 0); // 0 -> 65535 -> 0
    EXPECT_EQ(wad.MeshTree[4], 0);
}

TEST(OutlineRepairList, RepairThatDoesNotFitTheRecordIsAProgrammingError) {
    TWad wad = WadFixture::SingleObject(3).Wad();
    WadRepair r;
    r.Kind = WadRepairKind::MeshTreeFlag;
    // Far beyond the eight MeshTree words of a three-mesh object, so there is no word to repair
    // and ApplyRepair must throw.
    r.Index = 400;
    EXPECT_THROW(ApplyRepair(wad, r), std::logic_error);
}

} // namespace
