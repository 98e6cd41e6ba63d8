// Objects named by their slot names on the command line: every option that
// takes a movable or a static mesh takes its name too, in any case, and a
// name must name exactly one object of the WAD.
#include "CliRun.h"
#include "FixtureFolderTest.h"

#include "cli/CliCommands.h"
#include "support/SharedWads.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

// Checks names against indexes by running a command once each way and requiring the same exit
// code, messages and output bytes. This way the expected results need not be written out, except
// where a name adds something of its own or is refused. All tests work on tut1, and the refusals
// also use a changed copy saved in the test's folder, in which two movables share one ObjectId.
class ObjectNames : public FixtureFolderTest {
protected:
    std::string At(const std::string& name) const { return folder_ / name; }
};

TEST_F(ObjectNames, LaraByNameIsExportedWithTheBodyOfLaraSkin) {
    SKIP_WITHOUT_TUT1();
    const std::string tut1 = Tut1WadPath();
    // No --meshes-from is given: the name by itself must bring in the meshes of movable 8.
    const CliRun byName = Cli({"export", tut1, "--movable", "lara", "-o", At("lara.glb")});
    ASSERT_EQ(byName.exit, 0) << byName.err;
    // The same export spelled out by index. It is the yardstick for both the file and the
    // warnings, so the test need not know which warnings tut1 gives.
    const CliRun dressed = Cli({"export", tut1, "--movable", "0", "--meshes-from", "8", "-o", At("dressed.glb")});
    ASSERT_EQ(dressed.exit, 0);
    // The note first, then the export's own warnings, as by index with the meshes named.
    EXPECT_EQ(byName.err, tut1 + ": movable 0 (ObjectId 0, LARA) is exported with the meshes of movable 8 (ObjectId 8, "
                                 "LARA_SKIN), as the game shows it; by its index, 0, it keeps its own\n" + dressed.err);
    // Equal bytes also mean that the file records neither its own output name nor how the object
    // was named.
    EXPECT_EQ(ReadFileBytes(At("lara.glb")), ReadFileBytes(At("dressed.glb")));
    // By index, or with meshes named, nothing is added and nothing is said.
    const CliRun byIndex = Cli({"export", tut1, "--movable", "0", "-o", At("own.glb")});
    EXPECT_THAT(byIndex.err, ::testing::Not(HasSubstr("meshes of")));
    // Shows that the two sets of meshes do give different files. Without this, the equality above
    // could hold even if the name changed nothing.
    EXPECT_NE(ReadFileBytes(At("own.glb")), ReadFileBytes(At("lara.glb")));
    // With --meshes-from given, the note is gone and only the plain export's warnings remain. Both
    // names are in a different case from the other runs.
    const CliRun named = Cli({"export", tut1, "--movable", "LARA", "--meshes-from", "Lara_Skin", "-o", At("named.glb")});
    EXPECT_EQ(named.err, dressed.err);
    EXPECT_EQ(ReadFileBytes(At("named.glb")), ReadFileBytes(At("lara.glb")));
    // The scene is named by the slot name of the object exported.
    EXPECT_THAT(ReadFileText(At("own.glb")), HasSubstr("\"scenes\":[{\"name\":\"LARA\",\"nodes\":[0]}]"));
}

TEST_F(ObjectNames, EveryObjectOptionTakesANameAsItsIndex) {
    SKIP_WITHOUT_TUT1();
    const std::string tut1 = Tut1WadPath();
    struct Case {
        // The order matters: the loop opens the last argument as the file written, and uses
        // argument 3, the object's name, to label failures.
        std::vector<std::string> byName, byIndex; // the output file last
    };
    // The two runs of a pair write to different files, a and b, so the second does not overwrite
    // the first. Later rows use these names again, so a pair has to be compared before the next
    // one runs.
    const Case cases[] = {
        {{"pose", tut1, "--movable", "LARA_SKIN", "--animation", "0", "--frame", "0"},
         {"pose", tut1, "--movable", "8", "--animation", "0", "--frame", "0"}},
        {{"export", tut1, "--static", "plant1", "-o", At("a.glb")}, {"export", tut1, "--static", "0", "-o", At("b.glb")}},
        {{"export", tut1, "--movable", "lara_skin", "-o", At("a.glb")}, {"export", tut1, "--movable", "8", "-o", At("b.glb")}},
        {{"extract", tut1, "--movable", "Baddy_1", "-o", At("a.wad")}, {"extract", tut1, "--movable", "18", "-o", At("b.wad")}},
        {{"extract", tut1, "--static", "SHATTER0", "-o", At("a.wad")}, {"extract", tut1, "--static", "10", "-o", At("b.wad")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byName[0] + " " + c.byName[3]);
        const CliRun name = Cli(c.byName), index = Cli(c.byIndex);
        // The codes are compared with each other and not with 0, because the pose pair is meant to
        // fail: movable 8 has no animation 0. A name must fail just as its index does.
        EXPECT_EQ(name.exit, index.exit) << name.err;
        EXPECT_EQ(name.out, index.out);
        EXPECT_EQ(name.err, index.err);
        // The last argument of pose is the frame number, "0", and not a path. Its result is
        // covered by the out and err comparisons above.
        if (c.byName[0] != "pose") {
            EXPECT_EQ(ReadFileBytes(c.byName.back()), ReadFileBytes(c.byIndex.back()));
        }
    }
    // LARA_SKIN has no animation 0: the index in the message is the movable's, as by index.
    EXPECT_THAT(Cli({"pose", tut1, "--movable", "lara_skin", "--animation", "0", "--frame", "0"}).err,
                HasSubstr("movable 8's animations"));
}

TEST_F(ObjectNames, ANameNoneOrTwoObjectsBearIsAClearError) {
    SKIP_WITHOUT_TUT1();
    TWad twice = LoadedWad(Tut1WadPath());
    // Movable 9 now has the same ObjectId as movable 8, so LARA_SKIN fits both. The change goes to
    // the new file, and tut1 itself is not written.
    twice.Movables[9].ObjectId = 8;
    const std::string two = At("two-skins.wad");
    SaveWad(twice, two);
    struct Case {
        std::vector<std::string> args;
        int exit;
        std::string err;
    };
    const std::string tut1 = Tut1WadPath();
    // Exit 1 is for a well-formed name that does not lead to one object: two bear it, none does,
    // or it belongs to another kind. Exit 2 is for a value refused by its form, such as a space
    // inside, nothing at all, or "1e3", which is judged as a number and not looked up as a name.
    // Messages give names in capitals, so "nobody" comes back as NOBODY.
    const Case cases[] = {
        {{"export", two, "--movable", "lara_skin", "-o", At("x.glb")}, 1,
         two + ": cannot export: 2 movables are LARA_SKIN: movable 8 (ObjectId 8, LARA_SKIN), movable 9 (ObjectId 8, "
               "LARA_SKIN); name the one you mean by its index\n"},
        {{"pose", two, "--movable", "LARA_SKIN", "--animation", "0", "--frame", "0"}, 1,
         two + ": cannot pose: 2 movables are LARA_SKIN: movable 8 (ObjectId 8, LARA_SKIN), movable 9 (ObjectId 8, "
               "LARA_SKIN); name the one you mean by its index\n"},
        {{"extract", tut1, "--movable", "BADDY_2", "-o", At("x.wad")}, 1,
         tut1 + ": cannot extract: no movable of the WAD is BADDY_2 (ObjectId 43)\n"},
        {{"export", tut1, "--movable", "lara", "--meshes-from", "nobody", "-o", At("x.glb")}, 1,
         tut1 + ": cannot export: NOBODY is no movable's slot name\n"},
        {{"export", tut1, "--static", "lara", "-o", At("x.glb")}, 1,
         tut1 + ": cannot export: LARA is no static mesh's slot name; it names a movable's slot\n"},
        {{"export", tut1, "--movable", "lara skin", "-o", At("x.glb")}, 2, "--movable: 'lara skin' is neither an index nor a slot name"},
        {{"extract", tut1, "--static", "1e3", "-o", At("x.wad")}, 2, "--static: '1e3' is not a whole number of decimal digits"},
        {{"pose", tut1, "--movable", "", "--animation", "0", "--frame", "0"}, 2, "--movable: an empty value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[3]);
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.exit, c.exit) << r.err;
        // A refusal prints nothing to standard output, so a caller reading it cannot take part of
        // an answer for a result.
        EXPECT_EQ(r.out, "");
        // Refusals with exit 1 are compared whole, including the path in front. For exit 2 just
        // the fragment about the value is required.
        if (c.exit == 1) {
            EXPECT_EQ(r.err, c.err);
        } else {
            EXPECT_THAT(r.err, HasSubstr(c.err));
        }
    }
    // All rows that name an output use x.glb or x.wad, so one look after the loop covers them all.
    EXPECT_FALSE(std::filesystem::exists(At("x.glb")));
    EXPECT_FALSE(std::filesystem::exists(At("x.wad")));
}

} // namespace
