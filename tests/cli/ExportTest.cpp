// pellomar-cli export: one object or every object, the naming of --all,
// warnings that leave the exit status 0, one failing object among others,
// the scale and the format options, and what is refused.
#include "CliRun.h"
#include "FixtureFolderTest.h"

#include "support/FileBytes.h"
#include "support/MeshBytes.h"
#include "support/WadFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Movable 0 (object 1): two meshes and two animations, the second with its
// keyframe past the frame data. Movable 1 (object 2): its meshes past the
// mesh pointers. Static 0 (object 12): the triangle.
WadFixture Objects() {
    WadFixture f;
    // 196608 bytes are 256 rows of 256 pixels at three bytes each, one whole texture page, so no
    // export here meets a partly filled page.
    f.TextureBitmap.assign(196608, 40);
    f.Textures = {TWadTexture{{0, 0, 0, 0, 0xFF, 15, 0xFF, 15}}};
    f.MeshData = TriangleMesh(1024);
    // Both pointers lead to the start of MeshData, so the two meshes of movable 0 are the same
    // triangle. Movable 1 counts on there being just two pointers.
    f.MeshPointers = {0, 0};
    TWadMovable arm = MovableRec(1, 2);
    arm.Animation = 0;
    TWadMovable broken = MovableRec(2, 1);
    // With two pointers in the file, mesh 9 does not exist. This object must fail in every test
    // that exports it or borrows its meshes.
    broken.StartMesh = 9;
    broken.Animation = -1;
    f.Movables = {arm, broken};
    // The tree holds four values for each mesh after a movable's first: a nesting flag and an
    // offset. Two meshes therefore need one group.
    f.MeshTree = {0, 100, 200, 300};
    // Nine words of box and offset, then one rotation word for each of the two meshes: 11 words,
    // the FrameSize that both animations are given. The top bits of the last two words mark the
    // one-word form of a rotation.
    f.Frames = {0, 0, 0, 0, 0, 0, 10, 20, 30, 0x8000 | 1024, 0x4000};
    // The offset counts bytes, so 8 is word 4. A box and offset of nine words from there would end
    // at word 12, but the last word is 10; animation 1 cannot be read while animation 0 fits
    // exactly.
    f.Animations = {Anim().Size(11), Anim().Offset(8).Size(11)};
    TWadStaticMesh s{};
    s.IdObj = 12;
    f.StaticMeshes = {s};
    return f;
}

class ExportCommand : public FixtureFolderTest {};

TEST_F(ExportCommand, AllWritesEveryObjectItCanAndNamesTheOneItCannot) {
    const std::string in = Write("objects.wad", Objects());
    // Neither level of this path exists yet, so the listing below also shows that the command
    // creates nested folders.
    const std::string out = folder_ / "out/deeper";
    const CliRun r = Cli({"export", in, "--all", "-o", out});
    // One failing object is enough for status 1, although the other two are written.
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.out, "");
    // ObjectId 1 is PISTOLS_ANIM, 2 UZI_ANIM, IdObj 12 FURNITURE2.
    const std::string left = in + ": warning: movable 0 (ObjectId 1, PISTOLS_ANIM): animation 1 is left out: animation 1 keyframe 0 lies outside "
                                  "the frame data (Frames holds 11 words): its box and offset, words 4 to 12, run past "
                                  "the end\n";
    // The whole of standard error is compared, which fixes the order too: the warning about
    // movable 0, the failure of movable 1, and the tally last.
    EXPECT_EQ(r.err, left + in + ": cannot export: movable 1 (ObjectId 2, UZI_ANIM): its 1 meshes from StartMesh 9 run past the end of "
                                 "MeshPointers (2 pointers)\n" +
                         in + ": 1 of 3 objects not exported\n");
    // A name is made of the kind, the index and the object number, both padded to three digits,
    // and the slot name. Movable 1 leaves no file behind, not even an empty one.
    EXPECT_EQ(EntriesOf(out), (std::vector<std::string>{"movable-000-object-001-PISTOLS_ANIM.glb",
                                                        "static-000-object-012-FURNITURE2.glb"}));
    EXPECT_EQ(ReadFileText(out + "/movable-000-object-001-PISTOLS_ANIM.glb").substr(0, 4), "glTF");

    const CliRun json = Cli({"export", in, "--all", "--format", "gltf", "-o", folder_ / "json"});
    EXPECT_EQ(EntriesOf(folder_ / "json"), (std::vector<std::string>{"movable-000-object-001-PISTOLS_ANIM.gltf",
                                                                 "static-000-object-012-FURNITURE2.gltf"}));
    EXPECT_EQ(ReadFileText(folder_ / "json/static-000-object-012-FURNITURE2.gltf").substr(0, 9), "{\"asset\":");

    // An ordinary file stands where the folder should be; the command has to report that instead
    // of replacing it.
    WriteFileBytes(folder_ / "a-file", {1});
    const CliRun notFolder = Cli({"export", in, "--all", "-o", folder_ / "a-file"});
    EXPECT_EQ(notFolder.exit, 1);
    EXPECT_EQ(notFolder.err, folder_ / "a-file" + ": cannot export: it is not a folder\n");
}

TEST_F(ExportCommand, OneObjectByTheExtensionWithWarningsOnly) {
    const std::string in = Write("objects.wad", Objects());
    // The extension alone selects the JSON form here, and the capitals show that its case does not
    // matter.
    const CliRun r = Cli({"export", in, "--movable", "0", "-o", folder_ / "arm.GLTF"});
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_THAT(r.err, ::testing::StartsWith(in + ": warning: movable 0 (ObjectId 1, PISTOLS_ANIM): animation 1 is left out: "));
    EXPECT_THAT(ReadFileText(folder_ / "arm.GLTF"), HasSubstr("\"name\":\"Animation 000 (state 0)\""));
    // The scene is named by the slot name; the nodes keep their "Mesh NN".
    EXPECT_THAT(ReadFileText(folder_ / "arm.GLTF"), HasSubstr("\"scenes\":[{\"name\":\"PISTOLS_ANIM\",\"nodes\":[0]}]"));
    EXPECT_THAT(ReadFileText(folder_ / "arm.GLTF"), HasSubstr("\"name\":\"Mesh 00\""));

    // A dash has no extension to tell the form, so --format does. The static mesh is used because
    // it exports without a warning, which lets standard error be compared with nothing.
    const CliRun toStandardOutput = Cli({"export", in, "--static", "0", "--format", "gltf", "-o", "-"});
    EXPECT_EQ(toStandardOutput.exit, 0) << toStandardOutput.err;
    EXPECT_EQ(toStandardOutput.err, "");
    ASSERT_EQ(Cli({"export", in, "--static", "0", "-o", folder_ / "s.gltf"}).exit, 0);
    EXPECT_EQ(toStandardOutput.out, ReadFileText(folder_ / "s.gltf"));
}

TEST_F(ExportCommand, TheRigAndTheChosenAnimations) {
    const std::string in = Write("objects.wad", Objects());
    // Runs the same export to standard output with the given options added at the end, so that the
    // results of two calls can be compared as text.
    const auto exported = [&](std::vector<std::string> options) {
        std::vector<std::string> args = {"export", in, "--movable", "0", "--format", "gltf", "-o", "-"};
        args.insert(args.end(), options.begin(), options.end());
        const CliRun r = Cli(args);
        EXPECT_EQ(r.exit, 0) << r.err;
        return r.out;
    };
    const std::string plain = exported({});
    EXPECT_EQ(exported({"--rig", "nodes"}), plain);
    EXPECT_THAT(plain, Not(HasSubstr("\"skins\"")));
    const std::string skinned = exported({"--rig", "skin"});
    EXPECT_THAT(skinned, HasSubstr("\"skins\":[{\"name\":\"Rig\",\"inverseBindMatrices\":"));
    EXPECT_THAT(skinned, HasSubstr("\"name\":\"Skinned mesh 01\",\"mesh\":1,\"skin\":0"));
    // Animation 1 is left out with a warning either way; choosing only animation 0 leaves nothing out.
    const CliRun chosen = Cli({"export", in, "--movable", "0", "--animations", "0", "--format", "gltf", "-o", "-"});
    EXPECT_EQ(chosen.exit, 0);
    EXPECT_EQ(chosen.err, "");
    // The output equals the plain one because animation 1 was dropped there as well. Only the
    // warning disappears: an animation that was not chosen is not reported.
    EXPECT_EQ(chosen.out, plain);
}

TEST_F(ExportCommand, TheScaleIsAPositiveDecimalOrAFraction) {
    const std::string in = Write("objects.wad", Objects());
    // The triangle's corners (1024, 0, 0) and (0, 1024, 0) become (-1, 0, 0)
    // and (0, -1, 0) at the default scale, -1024 at scale 1.
    const auto exported = [&](std::vector<std::string> scale) {
        std::vector<std::string> args = {"export", in, "--static", "0", "-o", folder_ / "s.gltf"};
        args.insert(args.end(), scale.begin(), scale.end());
        const CliRun r = Cli(args);
        EXPECT_EQ(r.exit, 0) << r.err;
        // Each call overwrites the same s.gltf, so the text has to be read before the next call.
        return ReadFileText(folder_ / "s.gltf");
    };
    const std::string byDefault = exported({});
    EXPECT_THAT(byDefault, HasSubstr("\"min\":[-1,-1,0],\"max\":[0,0,0]"));
    EXPECT_EQ(exported({"--scale", "1/1024"}), byDefault);
    // 0.5/512 is exactly 1/1024, so even the bytes agree. The numerator may be a decimal.
    EXPECT_EQ(exported({"--scale", "0.5/512"}), byDefault);
    EXPECT_THAT(exported({"--scale", "1"}), HasSubstr("\"min\":[-1024,-1024,0],\"max\":[0,0,0]"));
    EXPECT_THAT(exported({"--scale", "0.25"}), HasSubstr("\"min\":[-256,-256,0],\"max\":[0,0,0]"));
    // Zero and negative results, a zero divisor, a missing half, a second slash, an exponent, the
    // words for non-finite numbers and an empty value all count as wrong usage, hence exit 2.
    for (const char* bad : {"0", "-1", "1/0", "0/5", "abc", "1/", "/2", "1e3", "inf", "nan", "1/2/3", ""}) {
        const CliRun r = Cli({"export", in, "--static", "0", "--scale", bad, "-o", folder_ / "t.glb"});
        EXPECT_EQ(r.exit, 2) << "--scale '" << bad << "'";
        EXPECT_THAT(r.err, HasSubstr("--scale")) << bad;
    }
    EXPECT_FALSE(std::filesystem::exists(folder_ / "t.glb"));
}

TEST_F(ExportCommand, RefusesWhatItCannotDo) {
    const std::string in = Write("objects.wad", Objects());
    WadFixture other = Objects();
    other.Version = 130;
    const std::string v130 = Write("v130.wad", other);
    const std::string kept = folder_ / "kept.glb";
    // The refused cases below aim at this existing file, so its three bytes reveal a command that
    // opens its output before it has finished checking.
    WriteFileBytes(kept, {'o', 'l', 'd'});
    // The exit status decides how `err` is used: the whole text for 1, a part of it for 2, and no
    // comparison for 0.
    struct Case {
        std::vector<std::string> args;
        int exit;
        std::string err; // the whole line, or (usage) a part of it
    };
    const Case cases[] = {
        {{"--movable", "0", "-o", folder_ / "arm.obj"}, 1,
         folder_ / "arm.obj" + ": cannot export: the name ends neither in .glb (binary glTF) nor in .gltf (glTF as JSON)\n"},
        {{"--movable", "0", "--format", "gltf", "-o", kept}, 1,
         kept + ": cannot export: the name's extension disagrees with --format\n"},
        {{"--movable", "5", "-o", kept}, 1, in + ": cannot export: movable 5 does not exist: the WAD has 2 movables\n"},
        {{"--static", "1", "-o", kept}, 1, in + ": cannot export: static mesh 1 does not exist: the WAD has 1 static meshes\n"},
        // The export of movable 0 fails because of the meshes it borrows.
        {{"--movable", "0", "--meshes-from", "1", "-o", kept}, 1,
         in + ": cannot export: movable 0 (ObjectId 1, PISTOLS_ANIM): movable 1: its 1 meshes from StartMesh 9 run past the end of MeshPointers "
              "(2 pointers)\n"},
        {{"--movable", "0", "-o", in + ".glb", "--no-limits"}, 0, ""},
        {{"-o", kept}, 2, "one of --movable, --static and --all"},
        {{"--movable", "0", "--all", "-o", kept}, 2, "excludes"},
        {{"--static", "0", "--meshes-from", "0", "-o", kept}, 2, "--meshes-from"},
        {{"--movable", "0", "--animations", "2", "-o", kept}, 1,
         in + ": cannot export: movable 0 (ObjectId 1, PISTOLS_ANIM): the chosen animation 2 does not exist: the movable has 2 (0 to 1)\n"},
        {{"--movable", "0", "--animations", "1-0", "-o", kept}, 2, "which ends before it starts"},
        {{"--static", "0", "--animations", "0", "-o", kept}, 2, "--animations"},
        {{"--all", "--animations", "0", "-o", kept}, 2, "--animations"},
        {{"--movable", "0", "--rig", "bones", "-o", kept}, 2, "--rig"},
        {{"--all", "--format", "obj", "-o", kept}, 2, "--format"},
        {{"--all", "-o", "-"}, 2, "not to standard output"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"export", in};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun r = Cli(args);
        EXPECT_EQ(r.exit, c.exit) << r.err;
        if (c.exit == 2) {
            EXPECT_THAT(r.err, HasSubstr(c.err));
        } else if (c.exit == 1) {
            EXPECT_EQ(r.err, c.err);
        }
    }
    const CliRun version = Cli({"export", v130, "--movable", "0", "-o", kept});
    EXPECT_EQ(version.err, v130 + ": cannot export: the WAD is version 130; only version 129, the version the level "
                                  "editor writes, has the texture layout the export reads\n");
    EXPECT_EQ(ReadFileText(kept), "old") << "a refused export leaves the file as it was";
    // Three of these files were written by the test. The fourth, objects.wad.glb, comes from the
    // one case that succeeds; arm.obj must not appear.
    EXPECT_EQ(folder_.Entries(), (std::vector<std::string>{"kept.glb", "objects.wad", "objects.wad.glb", "v130.wad"}));
}

TEST_F(ExportCommand, WorkBeyondTheBudgetIsRefusedBeforeItIsDone) {
    // 2000 meshes and an animation of 60001 keyframes, all at the same words
    // (FrameSize 0): some 60 KB that would make almost 2 GB of rotations.
    WadFixture f = Objects();
    f.Movables = {MovableRec(1, 2000)};
    f.Movables[0].Animation = 0;
    // Every mesh shares the triangle at the start of MeshData, so 2000 meshes cost only their
    // pointers.
    f.MeshPointers.assign(2000, 0);
    f.MeshTree.assign(4 * 1999, 0);
    // Nine words of box and offset and a one-word rotation for each mesh: exactly one complete
    // keyframe.
    f.Frames.assign(9 + 2000, 0x4000);
    // 60001 keyframes of 2000 meshes are 120,002,000 rotations, about 1.9 GB at 16 bytes each.
    // Size 0 makes every keyframe read the same words, so none of them lies past the end and the
    // budget is the reason left to refuse.
    f.Animations = {Anim().Frames(0, 60000).Rate(1).Size(0)};
    f.StaticMeshes.clear();
    const std::string in = Write("huge.wad", f);
    const CliRun r = Cli({"export", in, "--movable", "0", "-o", folder_ / "huge.glb"});
    EXPECT_EQ(r.exit, 1);
    EXPECT_THAT(r.err, ::testing::StartsWith(in + ": cannot export: movable 0 (ObjectId 1, PISTOLS_ANIM): its export would need "));
    EXPECT_THAT(r.err, ::testing::EndsWith("; --no-limits lifts it\n"));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "huge.glb"));
}

} // namespace
