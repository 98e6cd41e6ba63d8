// Edits of one value: what each kind of field takes, what it refuses and
// why, the bytes of the file after it, its undo back to the file's bytes,
// and the outline's lines brought along with it.
#include "session/EditLines.h"
#include "session/EditPath.h"
#include "session/FieldEdit.h"
#include "session/WadSession.h"

#include "outline/OutlineBuilder.h"
#include "outline/OutlineStore.h"
#include "support/ErrorOf.h"
#include "support/WadFixture.h"
#include "wad/ByteSink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;
using Bytes = std::vector<std::uint8_t>;

// One movable of three meshes with one animation whose keyframe has a spare
// rotation word (FrameSize 13: nine words, three one-word entries, a padding
// word), a second animation that reads the same keyframe, one state change,
// dispatch, command and static mesh.
WadFixture EditFixture() {
    WadFixture f = WadFixture::SingleObject(3);
    f.Animations[0].FrameSize = 13;
    f.Frames.push_back(0x4000);
    f.Animations.push_back(f.Animations[0]);
    f.Animations[0].NumStateChanges = 1;
    f.StateChanges.push_back(StateChangeRec(2, 0, 1));
    f.Dispatches.push_back(TWadDispatch{0, 1, 0, 0});
    f.Commands = {5, 1};
    TWadStaticMesh s{};
    s.IdObj = 3;
    f.StaticMeshes.push_back(s);
    return f;
}

Bytes SavedBytes(const TWad& wad) {
    MemorySink sink;
    SaveWad(wad, sink);
    return sink.Take();
}

// The file offset of byte `field` of element `i` of section `s` in the fixture's file.
std::uint32_t At(const WadFixture& f, WadSection s, std::uint32_t i, std::uint32_t field = 0) {
    return f.CountOffset(s) + 4 + i * SectionInfo(s).ElementSize + field;
}

struct EditCase {
    const char* Name;
    const char* Path;
    const char* Value;
    WadSection Section; // where the changed bytes lie
    std::uint32_t Element;
    std::uint32_t Field; // bytes into the element (the record layout: NextAnimation at 28, ...)
    Bytes After;         // the file's bytes there after the edit (little-endian); empty: refused
    const char* Refusal = "";
};

class FieldEditTable : public ::testing::TestWithParam<EditCase> {};

TEST_P(FieldEditTable, SetsTheBytesOrRefusesWithTheReason) {
    const EditCase& c = GetParam();
    const WadFixture f = EditFixture();
    TWad wad = f.Wad();
    const Bytes before = SavedBytes(wad);
    const EditPath path = ParseEditPath(c.Path);
    if (c.After.empty()) {
        EXPECT_THAT(ErrorOf([&] { PlanFieldEdit(wad, path, c.Value); }), HasSubstr(c.Refusal));
        return;
    }
    const FieldEdit edit = PlanFieldEdit(wad, path, c.Value);
    ApplyRecordChange(wad, edit.Change, true);
    Bytes expected = before;
    const std::uint32_t at = c.Section == WadSection::Textures ? c.Field : At(f, c.Section, c.Element, c.Field);
    std::copy(c.After.begin(), c.After.end(), expected.begin() + at);
    EXPECT_EQ(SavedBytes(wad), expected);
    EXPECT_EQ(FileOffsetOf(wad, edit.Change), at);
    // The path reads back as it was written, and the line shows the new value.
    EXPECT_EQ(ParseEditPath(EditPathText(path)), path);
    EXPECT_EQ(EditValueText(wad, path), edit.After);
}

constexpr WadSection kAnim = WadSection::Animations;
constexpr WadSection kMovable = WadSection::Movables;
constexpr WadSection kFrames = WadSection::Frames;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Fields, FieldEditTable, ::testing::Values(
    // 16 bits unsigned: NextAnimation, 28 bytes into an animation.
    EditCase{"u16InRange", "animation 0 NextAnimation", "7", kAnim, 0, 28, {0x07, 0x00}},
    EditCase{"u16Top", "Animation 0 nextanimation", "65535", kAnim, 0, 28, {0xFF, 0xFF}},
    EditCase{"u16Hex", "dispatch 0 High", "0x10", WadSection::Dispatches, 0, 2, {0x10, 0x00}},
    EditCase{"u16Above", "animation 0 NextAnimation", "65536", kAnim, 0, 0, {}, "outside the range of its 16-bit unsigned field: 0 to 65535"},
    EditCase{"u16Below", "animation 0 NextAnimation", "-1", kAnim, 0, 0, {}, "0 to 65535"},
    // 8 bits unsigned: FrameRate at 4.
    EditCase{"u8Top", "animation 0 FrameRate", "255", kAnim, 0, 4, {0xFF}},
    EditCase{"u8Above", "animation 0 FrameRate", "256", kAnim, 0, 0, {}, "8-bit unsigned field: 0 to 255"},
    // 32 bits signed: FrameOffset at 0; a value the rules forbid is set (the check flags it).
    EditCase{"s32Negative", "animation 0 FrameOffset", "-2", kAnim, 0, 0, {0xFE, 0xFF, 0xFF, 0xFF}},
    EditCase{"s32Above", "animation 0 FrameOffset", "2147483648", kAnim, 0, 0, {}, "-2147483648 to 2147483647"},
    // 16 bits signed: a movable's Animation at 16; 32 bits unsigned: ObjectId at 0.
    EditCase{"s16None", "movable 0 Animation", "-1", kMovable, 0, 16, {0xFF, 0xFF}},
    EditCase{"s16Top", "movable 0 Animation", "32767", kMovable, 0, 16, {0xFF, 0x7F}},
    EditCase{"s16Below", "movable 0 Animation", "-32769", kMovable, 0, 0, {}, "16-bit signed field: -32768 to 32767"},
    EditCase{"u32Top", "movable 0 ObjectId", "4294967295", kMovable, 0, 0, {0xFF, 0xFF, 0xFF, 0xFF}},
    EditCase{"u32Above", "movable 0 ObjectId", "4294967296", kMovable, 0, 0, {}, "0 to 4294967295"},
    EditCase{"staticSigned", "staticmesh 0 VX1", "-7", WadSection::StaticMeshes, 0, 6, {0xF9, 0xFF}},
    EditCase{"stateId", "statechange 0 StateId", "9", WadSection::StateChanges, 0, 0, {0x09, 0x00}},
    EditCase{"commandWord", "command 1", "7", WadSection::Commands, 1, 0, {0x07, 0x00}},
    EditCase{"version", "wad Version", "130", WadSection::Textures, 0, 0, {0x82, 0x00, 0x00, 0x00}},
    EditCase{"notANumber", "animation 0 Speed", "fast", kAnim, 0, 0, {}, "\"fast\" is not a whole number"},
    EditCase{"noSuchElement", "dispatch 4 Low", "1", kAnim, 0, 0, {}, "the WAD has 1 anim dispatches (0 to 0)"},
    // Counts the structure decides, refused with the way to change them.
    EditCase{"numMeshes", "movable 0 NumMeshes", "2", kMovable, 0, 0, {}, "extract, merge"},
    EditCase{"numStateChanges", "animation 0 NumStateChanges", "0", kAnim, 0, 0, {}, "length of the animation's run of state changes"},
    EditCase{"numAnimCom", "animation 0 NumAnimCom", "1", kAnim, 0, 0, {}, "NumAnimCom is the number of commands"},
    EditCase{"numAnimDispatch", "statechange 0 NumAnimDispatch", "2", kAnim, 0, 0, {}, "run of dispatches"},
    EditCase{"sectionCount", "wad FrameWordCount", "3", kAnim, 0, 0, {}, "FrameWordCount is the length of Frames"},
    // The mesh tree's signed 32-bit words, one or the whole group.
    EditCase{"meshTreeWord", "meshtree 0 x", "-5", WadSection::MeshTree, 1, 0, {0xFB, 0xFF, 0xFF, 0xFF}},
    EditCase{"meshTreeGroup", "meshtree 1", "(0,1,2,3)", WadSection::MeshTree, 4, 0,
             {0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}},
    // Keyframe words: signed 16 bits, the box from word 0, the offset from word 6.
    EditCase{"boxWord", "keyframe 0 0 box x1", "-1", kFrames, 0, 0, {0xFF, 0xFF}},
    EditCase{"offsetWord", "keyframe 0 0 offset y", "-300", kFrames, 7, 0, {0xD4, 0xFE}},
    EditCase{"offsetAbove", "keyframe 0 0 offset y", "32768", kFrames, 0, 0, {}, "-32768 to 32767"},
    EditCase{"noSuchKeyframe", "keyframe 0 1 offset y", "0", kFrames, 0, 0, {}, "animation 0 has 1 keyframes"},
    // Rotations, word 9 on: a single axis keeps its form (90 degrees: field 256
    // in bits 13..2 of an X word, 0x4400), or takes all three axes in two
    // words while the movable's three meshes still fit FrameSize 13 (its
    // padding word goes).
    EditCase{"rotationSameForm", "keyframe 0 0 rotation 0", "X=90", kFrames, 9, 0, {0x00, 0x44}},
    EditCase{"rotationHexWord", "keyframe 0 0 rotation 1", "$C004", kFrames, 10, 0, {0x04, 0xC0}},
    EditCase{"rotationToThreeAxes", "keyframe 0 0 rotation 0", "X=0 Y=0 Z=0", kFrames, 9, 0,
             {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x40}},
    // Three axes at 90, 180 and 270 degrees: fields 256, 512, 768 = 0x10080300.
    EditCase{"rotationThreeAxesAngles", "keyframe 0 0 rotation 0", "$0000x0000 - X=90 Y=180 Z=270", kFrames, 9, 0,
             {0x08, 0x10, 0x00, 0x03, 0x00, 0x40, 0x00, 0x40}},
    EditCase{"rotationAngleAbove", "keyframe 0 0 rotation 0", "X=400 Y=0 Z=0", kFrames, 0, 0, {}, "0 to 360 degrees"},
    EditCase{"rotationTwoAxes", "keyframe 0 0 rotation 0", "X=1 Y=2", kFrames, 0, 0, {}, "give all three angles or just one"},
    EditCase{"noSuchEntry", "keyframe 0 0 rotation 4", "X=1", kFrames, 0, 0, {}, "the keyframe has 4 rotation entries"}),
    [](const ::testing::TestParamInfo<EditCase>& param) { return std::string(param.param.Name); });
// clang-format on

TEST(FieldEdit, ARotationThatNoLongerFitsFrameSizeIsRefusedWithTheReason) {
    // FrameSize 12: nine words and three one-word entries, no room to spare.
    const TWad wad = WadFixture::SingleObject(3).Wad();
    EXPECT_THAT(ErrorOf([&] { PlanFieldEdit(wad, ParseEditPath("keyframe 0 0 rotation 1"), "X=1 Y=2 Z=3"); }),
                HasSubstr("the keyframe's 3 rotation entries (the meshes of its movable) would not fit FrameSize 12"));
}

TEST(FieldEdit, ThreeAxesToOneMoveTheEntriesAfterItDownAndPadTheEnd) {
    WadFixture f = EditFixture();
    f.Frames[9] = 0x0000; // a three-axis entry in words 9 and 10, then two single X entries
    f.Frames[10] = 0x0000;
    f.Frames[11] = 0x4000;
    f.Frames[12] = 0x4000;
    TWad wad = f.Wad();
    const FieldEdit edit = PlanFieldEdit(wad, ParseEditPath("keyframe 0 0 rotation 0"), "Y=0");
    ApplyRecordChange(wad, edit.Change, true);
    EXPECT_EQ(std::vector<std::uint16_t>(wad.Frames.begin() + 9, wad.Frames.end()),
              (std::vector<std::uint16_t>{0x8000, 0x4000, 0x4000, 0x0000}));
    EXPECT_TRUE(edit.Reshapes);
}

TEST(FieldEdit, AKeyframeWordOtherAnimationsReadNamesThem) {
    const TWad wad = EditFixture().Wad(); // animation 1 reads animation 0's keyframe
    const FieldEdit edit = PlanFieldEdit(wad, ParseEditPath("keyframe 0 0 offset x"), "3");
    EXPECT_EQ(edit.AlsoChanges, (std::vector<std::int64_t>{1}));
    EXPECT_EQ(AnimationList(edit.AlsoChanges), "animation 1");
    // A field of the animation record is its own.
    EXPECT_TRUE(PlanFieldEdit(wad, ParseEditPath("animation 0 Speed"), "3").AlsoChanges.empty());
}

TEST(FieldEdit, PathsThatNameNothingSayWhatTheyMayBe) {
    EXPECT_THAT(ErrorOf([] { ParseEditPath("animation 3 Frobnicate"); }), HasSubstr("the fields of Animation are FrameOffset"));
    EXPECT_THAT(ErrorOf([] { ParseEditPath("animation x NextAnimation"); }), HasSubstr("the index is a number from 0"));
    EXPECT_THAT(ErrorOf([] { ParseEditPath("keyframe 1 2 box q"); }), HasSubstr("x1|x2|y1|y2|z1|z2"));
    EXPECT_THAT(ErrorOf([] { ParseEditPath("texture 0"); }), HasSubstr("no element is called \"texture\""));
}

TEST(EditHistory, UndoingEveryEditGivesTheFilesBytesBackAndRedoTheEditedOnes) {
    const WadFixture f = EditFixture();
    TWad wad = f.Wad();
    OutlineStore store;
    WadSession session(wad, store);
    const Bytes file = SavedBytes(wad);
    for (const auto& [path, value] :
         {std::pair{"animation 0 NextAnimation", "7"}, {"keyframe 0 0 rotation 0", "X=1 Y=2 Z=3"},
          {"keyframe 0 0 rotation 1", "Z=45"}, {"movable 0 ObjectId", "9"}, {"animation 0 NextAnimation", "8"}})
        session.ApplyEdit(session.PlanEdit(ParseEditPath(path), value));
    const Bytes edited = SavedBytes(wad);
    EXPECT_NE(edited, file);
    EXPECT_FALSE(session.EditsAtFileBytes());
    while (session.Undo()) {
    }
    EXPECT_EQ(SavedBytes(wad), file);
    EXPECT_TRUE(session.EditsAtFileBytes());
    while (session.Redo()) {
    }
    EXPECT_EQ(SavedBytes(wad), edited);
    // Saved, the edited bytes are the file's; an edit undone by hand is back at them too.
    session.EditsSaved();
    EXPECT_TRUE(session.EditsAtFileBytes());
    session.ApplyEdit(session.PlanEdit(ParseEditPath("movable 0 ObjectId"), "10"));
    EXPECT_FALSE(session.EditsAtFileBytes());
    session.ApplyEdit(session.PlanEdit(ParseEditPath("movable 0 ObjectId"), "9"));
    EXPECT_TRUE(session.EditsAtFileBytes());
}

// Every line with its depth.
std::vector<std::string> Lines(const OutlineStore& s) {
    std::vector<std::string> lines;
    for (OutlineStore::NodeIndex n = 0; n < s.Count(); ++n)
        lines.push_back(std::to_string(s.Depth(n)) + " " + std::string(s.Text(n)));
    return lines;
}

TEST(EditLines, TheEditedOutlineIsTheOutlineOfTheEditedRecord) {
    for (const auto& [path, value] :
         {std::pair{"animation 0 NextAnimation", "7"}, {"movable 0 ObjectId", "9"}, {"command 1", "4"},
          {"meshtree 1 z", "-3"}, {"meshtree 1 flag", "1"}, {"keyframe 0 0 box z2", "12"},
          {"keyframe 0 0 rotation 2", "Z=10"}, {"keyframe 0 0 rotation 0", "X=1 Y=2 Z=3"},
          {"animation 0 FrameSize", "12"}, {"wad Version", "3"}, {"staticmesh 0 Flag", "2"}}) {
        SCOPED_TRACE(path);
        TWad wad = EditFixture().Wad();
        OutlineStore store;
        WadSession session(wad, store);
        session.BuildOutline(false, OutlineRepairs::Omit);
        const EditOutcome outcome = session.ApplyEdit(session.PlanEdit(ParseEditPath(path), value));
        if (outcome.OutlineReshaped) session.BuildEditedOutline(false);
        else EXPECT_EQ(outcome.Relabelled.size(), 1u);
        TWad fresh = EditFixture().Wad();
        ApplyRecordChange(fresh, session.History().Entries().back().Change, true);
        OutlineStore expected;
        OutlineCounters counters;
        OutlinePlatform headless;
        BuildOutline(fresh, false, expected, counters, headless, nullptr, OutlineRepairs::Omit);
        EXPECT_EQ(Lines(store), Lines(expected));
        // The line names the value again, for the next editor opened on it.
        if (!outcome.Relabelled.empty()) {
            EXPECT_EQ(LineOfEditPath(store, wad, ParseEditPath(path)), outcome.Relabelled[0]);
        }
    }
}

} // namespace
