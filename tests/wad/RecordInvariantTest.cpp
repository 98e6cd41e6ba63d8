// One policy for a record whose counts and arrays are out of step: every
// routine that walks a record by its counts refuses it as a fault of the code
// (std::logic_error), names the section, and changes nothing.
#include "RebuildCompare.h"

#include "support/FileBytes.h"
#include "support/ScratchFolder.h"
#include "support/WadFixture.h"
#include "wad/ByteSink.h"
#include "wad/RecordInvariants.h"
#include "wad/Wad.h"
#include "wad/WadCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const std::string kInconsistent = "The WAD record is inconsistent: ";

// Something in every section, so that each one is walked.
WadFixture EverySection() {
    WadFixture f = WadFixture::SingleObject(3);
    f.Textures = {TWadTexture{{1, 2, 3, 4, 5, 6, 7, 8}}};
    f.TextureBitmap = {0xAA, 0xBB, 0xCC};
    f.StateChanges = {StateChangeRec(3, 0, 1)};
    f.Dispatches = {DispatchRec(1, 2)};
    f.Commands = {3, 4};
    f.StaticMeshes.push_back(TWadStaticMesh{-1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5});
    return f;
}

struct OutOfStep {
    const char* name;
    std::function<void(TWad&)> damage;
    std::string broken; // what SectionOutOfStep says
};

const std::vector<OutOfStep>& OutOfStepRecords() {
    static const std::vector<OutOfStep> cases = {
        {"CountAboveItsArray", [](TWad& w) { w.StateChangeCount = 4; },
         "StateChangeCount is 4 but StateChanges holds 6 bytes"},
        {"CountBelowItsArray", [](TWad& w) { w.Frames.push_back(0x7777); },
         "FrameWordCount is 12 but Frames holds 26 bytes"},
        {"NegativeCount", [](TWad& w) { w.TextureCount = -1; }, "TextureCount is -1 but Textures holds 8 bytes"},
        {"MeshDataWithAnOddByte", [](TWad& w) { w.MeshData.push_back(0); },
         "MeshWordCount is 96 but MeshData holds 193 bytes"},
        {"LoadedWithoutItsTextureBlock", [](TWad& w) { w.TextureBitmap.reset(); },
         "TextureSize is 3 but TextureBitmap holds 0 bytes"},
    };
    return cases;
}

// A routine over a record, expected to refuse it; it also checks that its
// own target (sink, file, destination record) is untouched.
struct Routine {
    const char* name;
    std::function<void(TWad& wad)> run;
};

const std::vector<Routine>& Routines() {
    static const std::vector<Routine> routines = {
        {"SaveToASink",
         [](TWad& wad) {
             MemorySink sink;
             EXPECT_THROW(SaveWad(wad, sink), std::logic_error);
             EXPECT_TRUE(sink.Bytes().empty()) << "bytes written";
         }},
        {"SaveToAFile",
         [](TWad& wad) {
             ScratchFolder folder;
             WriteFileBytes(folder / "level.wad", {7});
             EXPECT_THROW(SaveWad(wad, folder / "level.wad"), std::logic_error);
             EXPECT_EQ(ReadFileBytes(folder / "level.wad"), std::vector<std::uint8_t>{7});
             EXPECT_EQ(folder.Entries(), std::vector<std::string>{"level.wad"});
         }},
        {"Copy",
         [](TWad& wad) {
             TWad dest = WadFixture::SingleObject(2).Wad();
             const TWad before = WadFixture::SingleObject(2).Wad();
             EXPECT_THROW(CopyWad(wad, dest), std::logic_error);
             ExpectSameWad(before, dest);
         }},
        {"Rebuild", [](TWad& wad) { EXPECT_THROW(RebuildWad(wad), std::logic_error); }},
        {"Check", [](TWad& wad) { EXPECT_THROW(CheckWad(wad), std::logic_error); }},
    };
    return routines;
}

TEST(RecordInvariant, HoldsForEveryFixtureAndNamesTheFirstSectionOutOfStep) {
    EXPECT_EQ(SectionOutOfStep(EverySection().Wad()), "");
    EXPECT_EQ(SectionOutOfStep(WadFixture{}.Wad()), "");
    for (const OutOfStep& c : OutOfStepRecords()) {
        TWad wad = EverySection().Wad();
        c.damage(wad);
        EXPECT_EQ(SectionOutOfStep(wad), c.broken) << c.name;
        try {
            RequireSectionsInStep(wad);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const std::logic_error& e) {
            EXPECT_EQ(e.what(), kInconsistent + c.broken) << c.name;
        }
    }
}

TEST(RecordInvariant, EveryRoutineRefusesARecordOutOfStepAndChangesNothing) {
    for (const OutOfStep& c : OutOfStepRecords()) {
        for (const Routine& r : Routines()) {
            SCOPED_TRACE(std::string(c.name) + " / " + r.name);
            TWad wad = EverySection().Wad();
            c.damage(wad);
            TWad before = EverySection().Wad();
            c.damage(before);
            r.run(wad);
            ExpectSameWad(before, wad);
        }
    }
}

// A released record (Loaded false) has let its texture block go and kept the
// count: within the invariant for copy, rebuild and check, but no longer
// something a save can write.
TEST(RecordInvariant, AReleasedRecordIsInStepButCannotBeSaved) {
    TWad released = EverySection().Wad();
    FreeWad(released);
    ASSERT_EQ(released.TextureBitmap, nullptr);
    EXPECT_EQ(SectionOutOfStep(released), "");
    EXPECT_EQ(SectionOutOfStep(released, TextureBlock::Required), "TextureSize is 3 but TextureBitmap holds 0 bytes");
    MemorySink sink;
    EXPECT_THROW(SaveWad(released, sink), std::logic_error);
    EXPECT_TRUE(sink.Bytes().empty());
    TWad copy;
    CopyWad(released, copy);
    ExpectSameWad(released, copy);
    EXPECT_NO_THROW(CheckWad(released));
}

} // namespace
