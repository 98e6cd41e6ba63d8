// pellomar-cli extract and merge on the small WAD of two movables and a
// static (support/ObjectWads.h): what they write, where, and what a refusal
// leaves (every output as it was).
#include "CliRun.h"
#include "FixtureFolderTest.h"

#include "cli/CliCommands.h"
#include "support/ObjectWads.h"
#include "support/SharedWads.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

// Runs extract and merge through Cli as a user would and judges them by exit code, error text and
// the files left behind. Inputs are fixtures saved with Write. Results are loaded back with
// LoadedWad where counts and ids matter, and compared as bytes where two files must be identical.
// The merge tests take their sources from an earlier extract, so both commands must work for them
// to pass. One test lists the whole folder, so it relies on the folder starting empty.
class ObjectCommands : public FixtureFolderTest {
protected:
    // Writes the fixture at the moment of the call, so a test calls this once and keeps the path.
    // Calling it again after a merge into level.wad would put the fixture back over the result.
    std::string In() const { return Write("level.wad", ObjectsFixture()); }
    std::string At(const std::string& name) const { return folder_ / name; }
};

TEST_F(ObjectCommands, ExtractWritesTheObjectAloneAndWarnsOfForeignReferences) {
    const std::string in = In();
    const CliRun movable = Cli({"extract", in, "--movable", "1", "-o", At("spin.wad")});
    EXPECT_EQ(movable.exit, kExitOk) << movable.err;
    // The whole text is compared, so any further warning fails the test too. The distance kept is
    // 1 - 2 = -1: the reference still points one before the movable's first animation, wherever
    // that lands in the new WAD.
    EXPECT_EQ(movable.err, in + ": warning: movable 1 (ObjectId 9, LARA_SKIN_JOINTS): animation 2 has NextAnimation 1, outside the "
                                "movable's animations 2 to 2; kept at the same distance from its first animation\n");
    const TWad spin = LoadedWad(At("spin.wad"));
    EXPECT_EQ(spin.MovableCount, 1);
    // The unary plus makes a temporary, so EXPECT_EQ binds its reference to that and not to the
    // field. Id 9 shows that index 1 was taken, as movable 0 has id 5.
    EXPECT_EQ(+spin.Movables[0].ObjectId, 9u);
    EXPECT_EQ(spin.StaticMeshCount, 0);

    const CliRun all = Cli({"extract", in, "--all", "-o", At("objects")});
    EXPECT_EQ(all.exit, kExitOk) << all.err;
    // A name is built from the kind, the index within that kind, the ObjectId and the slot name.
    // The index starts again for static meshes, hence static-000 after movable-001.
    EXPECT_EQ(EntriesOf(folder_ / "objects"),
              (std::vector<std::string>{"movable-000-object-005-GRENADE_GUN_ANIM.wad", "movable-001-object-009-LARA_SKIN_JOINTS.wad",
                                        "static-000-object-003-PLANT3.wad"}));
    // Extracting one object or all of them must give the same bytes for that object.
    EXPECT_EQ(ReadFileBytes(At("objects/movable-001-object-009-LARA_SKIN_JOINTS.wad")), ReadFileBytes(At("spin.wad")));
}

TEST_F(ObjectCommands, MergeRefusesAClashUntouchedAndReplacesWhenTold) {
    const std::string in = In();
    // An ASSERT, because every merge below reads the files this run writes.
    ASSERT_EQ(Cli({"extract", in, "--all", "-o", At("objects")}).exit, kExitOk);
    const std::string first = At("objects/movable-000-object-005-GRENADE_GUN_ANIM.wad");
    const std::string statik = At("objects/static-000-object-003-PLANT3.wad");

    // Into a new WAD: the objects in ObjectId order, whatever the order given.
    const CliRun fresh = Cli({"merge", statik, first, "-o", At("new.wad")});
    EXPECT_EQ(fresh.exit, kExitOk) << fresh.err;
    const TWad made = LoadedWad(At("new.wad"));
    EXPECT_EQ(made.MovableCount, 1);
    EXPECT_EQ(made.StaticMeshCount, 1);

    // The target already holds ObjectId 5; -o names the target itself.
    const std::vector<std::uint8_t> before = ReadFileBytes(in);
    // Source and target both hold ObjectId 5, and the output is the target's own path. A merge
    // that wrote before it had checked for clashes would show up in the byte comparison below.
    const CliRun clash = Cli({"merge", "--into", in, first, "-o", in});
    EXPECT_EQ(clash.exit, kExitError);
    // The two "movable 0" are different objects: the first is counted in the source named at the
    // start of the line, the second in the target.
    EXPECT_EQ(clash.err, first + ": cannot merge: movable 0 (ObjectId 5, GRENADE_GUN_ANIM): the target already holds a movable with "
                                 "ObjectId 5 (movable 0); --replace replaces it\n");
    EXPECT_EQ(ReadFileBytes(in), before);

    const CliRun replaced = Cli({"merge", "--into", in, first, "--replace", "-o", in});
    EXPECT_EQ(replaced.exit, kExitOk) << replaced.err;
    const TWad after = LoadedWad(in);
    // Still 2, with id 5 first: the replacement takes the old object's place and is not added at
    // the end.
    EXPECT_EQ(after.MovableCount, 2);
    EXPECT_EQ(+after.Movables[0].ObjectId, 5u);
    // Movable 1's animation is number 2, so two come before it and the total is 3. A merge that
    // left the replaced movable's animations behind would give a higher count.
    EXPECT_EQ(after.AnimationCount, 3);

    // An object an earlier source brought counts like the target's.
    const CliRun twice = Cli({"merge", first, first, "-o", At("twice.wad")});
    // There is no --into here, and the object is identical both times. Being equal does not excuse
    // the clash.
    EXPECT_EQ(twice.exit, kExitError);
    EXPECT_THAT(twice.err, HasSubstr("cannot merge: movable 0 (ObjectId 5, GRENADE_GUN_ANIM): the target already holds"));
}

// A warning about what the merge did to one of the target's movables names
// the target, the file being changed, not the source the data came from.
TEST_F(ObjectCommands, AWarningAboutTheTargetsMovableNamesTheTarget) {
    WadFixture damaged = ObjectsFixture();
    // 49 words remain, 0 to 48, so animation 2 finds words 44 to 48 of the 44 to 53 it needs. The
    // source below is built from a whole fixture, so the damage can come from the target alone.
    damaged.Frames.resize(44 + 5); // movable 1's animation 2 starts at word 44 and needs 10
    const std::string target = Write("damaged.wad", damaged);
    WadFixture changed = ObjectsFixture();
    changed.Animations[0].FrameRate = 2; // not the target's own copy: it is moved in
    const std::string from = Write("changed.wad", changed);
    ASSERT_EQ(Cli({"extract", from, "--movable", "0", "-o", At("first.wad")}).exit, kExitOk);
    const CliRun merged = Cli({"merge", "--into", target, At("first.wad"), "--replace", "-o", At("out.wad")});
    EXPECT_EQ(merged.exit, kExitOk) << merged.err;
    // Movable 1 is not named on the command line; it is reported because the merge handles the
    // target's data too. Only the start is fixed, so other warnings may follow.
    EXPECT_THAT(merged.err, ::testing::StartsWith(target + ": warning: movable 1 (ObjectId 9, LARA_SKIN_JOINTS): animation 2 "
                                                           "reads keyframes past the end of the frame data"));
    EXPECT_THAT(merged.err, ::testing::Not(HasSubstr(At("first.wad") + ": warning")));
}

TEST_F(ObjectCommands, RefusesOtherVersionsAndUsage) {
    const std::string in = In();
    WadFixture old = ObjectsFixture();
    // Nothing but the version differs from level.wad, so the version alone explains the refusals.
    old.Version = 130;
    const std::string other = Write("other.wad", old);
    // Version conflicts end with kExitError and bad option combinations with kExitUsage. The merge
    // rows put the version 130 file in each role in turn: source, target, and first source without
    // a target. Each err is a fragment to be found in the message.
    const struct {
        std::vector<std::string> args;
        int exit;
        std::string err;
    } cases[] = {
        {{"extract", other, "--movable", "0", "-o", At("x.wad")}, kExitError,
         other + ": cannot extract: the WAD is version 130; objects are moved only between version 129 WADs, the "
                 "version whose texture words are known\n"},
        {{"merge", "--into", in, other, "-o", At("x.wad")}, kExitError,
         other + ": cannot merge: it is version 130, " + in + " version 129; objects move only between WADs of one version\n"},
        {{"merge", "--into", other, in, "-o", At("x.wad")}, kExitError,
         other + ": cannot merge: it is version 130; objects are moved only between version 129 WADs"},
        {{"merge", other, in, "-o", At("x.wad")}, kExitError, other + ": cannot merge: it is version 130;"},
        {{"extract", in, "-o", At("x.wad")}, kExitUsage, "name the object"},
        {{"extract", in, "--movable", "0", "--all", "-o", At("x.wad")}, kExitUsage, "excludes"},
        {{"extract", in, "--all", "-o", "-"}, kExitUsage, "not to standard output"},
    };
    for (const auto& c : cases) {
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.exit, c.exit) << c.args[0];
        EXPECT_THAT(r.err, HasSubstr(c.err));
    }
    // Checked once after all the runs: no refusal may leave an x.wad, not even an empty one.
    EXPECT_EQ(folder_.Entries(), (std::vector<std::string>{"level.wad", "other.wad"}));
}

TEST_F(ObjectCommands, EveryObjectOfTut1ExtractsAndMergesBackIntoNoMoreBytes) {
    SKIP_WITHOUT_TUT1();
    ASSERT_EQ(Cli({"extract", Tut1WadPath(), "--all", "-o", At("tut1")}).exit, kExitOk);
    std::vector<std::string> args = {"merge"};
    for (const std::string& name : EntriesOf(folder_ / "tut1")) args.push_back(At("tut1/" + name));
    // The word "merge" plus 120 extracted files. The count is taken before -o and its path are
    // added, and it guards against a merge of too few objects passing the size check.
    ASSERT_EQ(args.size(), 121u);
    args.insert(args.end(), {"-o", At("merged.wad")});
    const CliRun merged = Cli(args);
    EXPECT_EQ(merged.exit, kExitOk) << merged.err;
    // Pages, entries and meshes shared: about tut1's own size.
    EXPECT_LE(ReadFileBytes(At("merged.wad")).size(), ReadFileBytes(Tut1WadPath()).size());
}

} // namespace
