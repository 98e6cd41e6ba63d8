// Lines of values and values of lines, held together with the builder's
// labels, the record's section table and the check's offsets.
#include "OutlineBuilderTestSupport.h"
#include "outline/OutlinePlaces.h"
#include "support/SharedWads.h"
#include "wad/WadCheck.h"
#include "wad/WadOffsets.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using NodeIndex = OutlineStore::NodeIndex;

TWad LoadDemo() { return LoadedWad(DemoWadPath()); }

// "Unknown 0: 12" -> "Unknown0": the label the builder wrote, as a field name.
std::string LabelOf(std::string_view text) {
    std::string label;
    for (char c : text.substr(0, text.find(':')))
        if (c != ' ') label += c;
    return label;
}

// Every field of every item the sample lists is found on the line the builder
// labelled with it, and that line's value is the field at its file offset.
TEST(OutlinePlaces, EveryFieldLineAndItsValueAgree) {
    WadFixture f = WadFixture::SingleObject(3);
    f.StateChanges.push_back(StateChangeRec(1, 0, 1));
    f.Dispatches.push_back(TWadDispatch{1, 2, 3, 4});
    f.StaticMeshes.push_back(TWadStaticMesh{});
    OutlineRun run{f};
    run.Build(); // not editable, but the full form lists everything
    const TWadOffsets offsets(run.wad);
    const struct {
        const char* record;
        WadSection section;
    } records[] = {{"Animation", WadSection::Animations},
                   {"StateChange", WadSection::StateChanges},
                   {"AnimDispatch", WadSection::Dispatches},
                   {"Movable", WadSection::Movables},
                   {"StaticMesh", WadSection::StaticMeshes}};
    int checked = 0;
    for (const auto& r : records) {
        for (const OutlineField& field : OutlineFieldsOf(r.record)) {
            const NodeIndex line = LineOfValue(run.store, run.wad, r.record, 0, field.Name);
            EXPECT_EQ(LabelOf(run.store.Text(line)), field.Name) << r.record;
            const LineValue value = ValueOfLine(run.store, run.wad, line);
            EXPECT_EQ(value.Record, r.record);
            EXPECT_EQ(value.Index, 0);
            EXPECT_EQ(value.Field, field.Name);
            EXPECT_EQ(value.Offset, offsets.Element(r.section, 0, field.Offset));
            EXPECT_EQ(value.Size, field.Size);
            EXPECT_EQ(value.Bytes.size(), 3 * field.Size - 1);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 20 + 3 + 4 + 6 + 15);
}

// The check's findings on the sample land on the lines of their values, and
// those lines' offsets are the findings' offsets.
TEST(OutlinePlaces, TheSamplesFindingsLandOnTheirLines) {
    const TWad loaded = LoadDemo();
    const std::vector<WadFinding> findings = CheckWad(loaded);
    ASSERT_EQ(findings.size(), 2u);
    OutlineRun run{LoadDemo()};
    run.Build();
    const NodeIndex frameEnd = LineOfValue(run.store, run.wad, findings[0].Record, findings[0].Index, findings[0].Field);
    EXPECT_EQ(run.store.Text(frameEnd), "FrameEnd: 76");
    EXPECT_EQ(run.store.Text(run.store.Parent(frameEnd)), "Animation 04");
    const LineValue value = ValueOfLine(run.store, run.wad, frameEnd);
    EXPECT_EQ(value.Offset, findings[0].Offset);
    EXPECT_EQ(value.Bytes, "4C 00"); // the repaired 76 the record now holds

    const NodeIndex mesh = LineOfValue(run.store, run.wad, findings[1].Record, findings[1].Index, findings[1].Field);
    EXPECT_EQ(run.store.Text(mesh).substr(0, 12), "Mesh 07: (7,");
    EXPECT_EQ(ValueOfLine(run.store, run.wad, mesh).Offset, findings[1].Offset);
    EXPECT_EQ(ValueOfLine(run.store, run.wad, mesh).Size, 16u);
}

TEST(OutlinePlaces, LinesWithoutAFieldOfTheirOwn) {
    OutlineRun run{WadFixture::SingleObject(3)};
    run.Build(true); // quick-load form: no animation items
    const NodeIndex header = LineOfValue(run.store, run.wad, "Animation", 0, "FrameEnd");
    EXPECT_EQ(run.store.Text(header), "# Animations: 1");
    EXPECT_EQ(run.store.Text(LineOfValue(run.store, run.wad, "WAD", -1, "MeshPointerCount")), "# Mesh Pointers: 3");
    EXPECT_EQ(LineOfValue(run.store, run.wad, "Nothing", 3, "x"), 0u);
    EXPECT_EQ(run.store.Text(LineOfValue(run.store, run.wad, "Movable", 0, "Frames[2]")), "Movable 0");
    // Texture entries, pages and polygons have no lines of their own.
    EXPECT_EQ(run.store.Text(LineOfValue(run.store, run.wad, "Texture", 1, "Page")), "Texture Table: ***");
    EXPECT_EQ(run.store.Text(LineOfValue(run.store, run.wad, "TexturePage", 0, "")), "Texture Bitmap: ***");
    EXPECT_EQ(run.store.Text(LineOfValue(run.store, run.wad, "Mesh", 2, "Texture")),
              run.store.Text(LineOfValue(run.store, run.wad, "MeshPointer", 2, "")));

    const LineValue count = ValueOfLine(run.store, run.wad, header);
    EXPECT_EQ(count.Field, "AnimationCount");
    EXPECT_EQ(count.Offset, TWadOffsets(run.wad).Count(WadSection::Animations));
    EXPECT_EQ(count.Bytes, "01 00 00 00");
    EXPECT_EQ(ValueOfLine(run.store, run.wad, 0).Record, "");
    const LineValue version = ValueOfLine(run.store, run.wad, 1);
    EXPECT_EQ(version.Offset, 0u);
    EXPECT_EQ(version.Bytes, "81 00 00 00");
}

TEST(OutlinePlaces, KeyframeWordsAndRotationEntries) {
    WadFixture f = WadFixture::SingleObject(3);
    f.Frames.back() = 0x1234; // the last mesh's entry becomes a three-axis one of two words
    f.Frames.push_back(0x5678);
    f.Animations[0].FrameSize = 13;
    OutlineRun run{f};
    run.Build();
    NodeIndex rotation = OutlineStore::kNoNode;
    NodeIndex y2 = OutlineStore::kNoNode;
    for (NodeIndex i = 0; i < run.store.Count(); ++i) {
        if (run.store.Text(i).starts_with("Mesh 02: $1234")) rotation = i;
        if (run.store.Text(i) == "Y2: 0") y2 = i;
    }
    ASSERT_NE(rotation, OutlineStore::kNoNode);
    const TWadOffsets offsets(run.wad);
    const LineValue entry = ValueOfLine(run.store, run.wad, rotation);
    EXPECT_EQ(entry.Field, "Frames[11]");
    EXPECT_EQ(entry.Offset, offsets.Element(WadSection::Frames, 11));
    EXPECT_EQ(entry.Bytes, "34 12 78 56");
    const LineValue word = ValueOfLine(run.store, run.wad, y2);
    EXPECT_EQ(word.Field, "Frames[3]");
    EXPECT_EQ(word.Size, 2u);
}

// The check's findings on keyframe words ("Frames[868]", a word of the whole
// array) land on the very rotation entry they name, in the keyframe section,
// and that line names the same word at the same offset; a quick-load outline
// has no such line and they land on the section's header.
TEST(OutlinePlaces, KeyframeWordFindingsLandOnTheirRotationEntries) {
    SKIP_WITHOUT_TUT1();
    const TWad loaded = LoadedWad(Tut1WadPath());
    const std::vector<WadFinding> findings = CheckWad(loaded);
    OutlineRun run{LoadedWad(Tut1WadPath())};
    run.Build();
    int landed = 0;
    for (const WadFinding& f : findings) {
        if (f.Record != "Animation" || !f.Field.starts_with("Frames[")) continue;
        const NodeIndex line = LineOfValue(run.store, run.wad, f.Record, f.Index, f.Field);
        const LineValue value = ValueOfLine(run.store, run.wad, line);
        EXPECT_EQ(value.Field, f.Field) << f.Text;
        EXPECT_EQ(value.Offset, f.Offset) << f.Text;
        EXPECT_TRUE(run.store.Text(line).starts_with("Mesh ")) << run.store.Text(line);
        ++landed;
    }
    EXPECT_EQ(landed, 349);
    OutlineRun quick{LoadedWad(Tut1WadPath())};
    quick.Build(true);
    EXPECT_EQ(quick.store.Text(LineOfValue(quick.store, quick.wad, "Animation", 1, "Frames[868]")),
              "# Animations: 731");
}

// A group that pops and pushes at the top level gets no line of its own; the
// groups after it are still found by their mesh numbers.
TEST(OutlinePlaces, MeshGroupsAfterOneWithoutALine) {
    WadFixture f = WadFixture::SingleObject(1);
    f.MeshTree = {1, 0, 0, 0, 3, 0, 0, 0, 0, 5, 6, 7};
    OutlineRun run{f};
    run.Build();
    const NodeIndex third = LineOfValue(run.store, run.wad, "MeshTree", 8, "NestingFlag");
    EXPECT_EQ(run.store.Text(third), "Mesh 03: (0,5,6,7)");
    EXPECT_EQ(run.store.Text(LineOfValue(run.store, run.wad, "MeshTree", 0, "NestingFlag")), "Mesh 01: (1,0,0,0)");
    const LineValue value = ValueOfLine(run.store, run.wad, third);
    EXPECT_EQ(value.Index, 8);
    EXPECT_EQ(value.Offset, TWadOffsets(run.wad).Element(WadSection::MeshTree, 8));
    EXPECT_EQ(value.Bytes, "00 00 00 00 05 00 00 00 06 00 00 00 07 00 00 00");
}

// Past a hundred meshes the labels repeat their numbers; the places follow
// the groups, not the labels, both ways, also after a group without a line.
TEST(OutlinePlaces, EveryMeshGroupOfALongTreeBothWays) {
    WadFixture f = WadFixture::SingleObject(1);
    f.MeshTree = {1, 0, 0, 0, 3, 0, 0, 0};
    for (int g = 2; g < 230; ++g) f.MeshTree.insert(f.MeshTree.end(), {g % 5 == 0 ? 2 : 0, g, 0, 0});
    OutlineRun run{f};
    run.Build();
    const NodeIndex meshZero = LineOfValue(run.store, run.wad, "MeshTree", 4, "NestingFlag");
    EXPECT_EQ(run.store.Text(meshZero), "Mesh 00"); // group 1 has no line
    EXPECT_EQ(ValueOfLine(run.store, run.wad, meshZero).Record, "");
    for (std::int64_t g = 0; g < 230; ++g) {
        if (g == 1) continue;
        const NodeIndex line = LineOfValue(run.store, run.wad, "MeshTree", 4 * g, "NestingFlag");
        const LineValue value = ValueOfLine(run.store, run.wad, line);
        EXPECT_EQ(value.Record, "MeshTree") << g;
        EXPECT_EQ(value.Index, 4 * g) << g;
    }
}

} // namespace
