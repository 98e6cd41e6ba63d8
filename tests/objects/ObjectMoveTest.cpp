// Moving objects between small WADs stated in code (support/ObjectWads.h):
// what an extract holds, how a merge places, shares, shifts and replaces,
// and what it refuses, with the target left as it was.
#include "ObjectCompare.h"

#include "objects/ObjectMove.h"
#include "pose/Textures.h"
#include "support/ErrorOf.h"
#include "support/ObjectWads.h"
#include "wad/ByteSink.h"
#include "wad/ByteSource.h"
#include "wad/WadCheck.h"
#include "wad/PellomarError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::HasSubstr;

// These index the fixture of ObjectsFixture: movable 0 has ObjectId 5 and animations 0 and 1,
// movable 1 has ObjectId 9 and animation 2, and the static mesh has IdObj 3. The expected messages
// below rely on those ids.
constexpr ObjectRef kFirst{ObjectKind::Movable, 0}, kSecond{ObjectKind::Movable, 1}, kStatic{ObjectKind::Static, 0};

// No file is read here, so Loaded and Version are set by hand. The version has to agree with the
// extracts', because a merge refuses a target of another version.
TWad EmptyWad() {
    TWad wad;
    wad.Loaded = true;
    wad.Version = kTexturedVersion;
    return wad;
}

// The report is dropped, so a test that looks at extraction warnings calls ExtractObject itself.
TWad Extract(const TWad& source, ObjectRef object) {
    MoveReport report;
    return ExtractObject(source, object, report);
}

// The first animation of the movable with this ObjectId.
std::int64_t MovableAnimationsFirst(const TWad& wad, std::uint32_t id) {
    // The search goes by id, not position, because a merge can move a movable to another index.
    for (const TWadMovable& m : wad.Movables)
        if (m.ObjectId == id) return m.Animation;
    return -1;
}

// Saving to memory turns the whole WAD into bytes, so one comparison before and after a refused
// merge covers everything SaveWad writes.
std::vector<std::uint8_t> Saved(const TWad& wad) {
    MemorySink sink;
    SaveWad(wad, sink);
    return sink.Bytes();
}

TEST(ExtractObject, HoldsTheObjectAloneWithOnlyTheTexturesAndMeshesItUses) {
    const TWad source = ObjectsFixture().Wad();
    // Mesh A starts at offset 0, so the offset of the second mesh, B, is also A's size, and B
    // takes the rest of MeshData.
    const std::size_t meshA = std::size_t(source.MeshPointers[1]), meshB = source.MeshData.size() - meshA;
    const struct {
        ObjectRef object;
        std::int32_t entries, pages;
        std::size_t meshBytes;
        std::int32_t animations;
    } cases[] = {
        // Triangles' entries 1 and 3 first, quad entry 4, then entry 1 again for
        // the mirrored quad, which cannot take entry 0; pages 0 and 2.
        {kFirst, 4, 2, meshA + meshB, 2},
        // Entry 3 for the triangle, entry 1 for the mirrored quad; page 2.
        {kSecond, 2, 1, meshA, 1},
        // Entry 1 (triangle), entry 4 (quad); pages 2 and 0.
        {kStatic, 2, 2, meshB, 0},
    };
    for (const auto& c : cases) {
        const TWad extract = Extract(source, c.object);
        const std::string name = ObjectName(source, c.object);
        // The object sits at index 0 of its kind in the extract, whatever its index in the source
        // was.
        const ObjectRef alone{c.object.Kind, 0};
        EXPECT_EQ(FirstDifference(LookOf(source, c.object), LookOf(extract, alone)), "") << name;
        EXPECT_EQ(extract.MovableCount + extract.StaticMeshCount, 1) << name;
        EXPECT_EQ(extract.TextureCount, c.entries) << name;
        EXPECT_EQ(extract.TextureSize, c.pages * std::int32_t(kFixturePageBytes)) << name;
        EXPECT_EQ(extract.MeshData.size(), c.meshBytes) << name;
        EXPECT_EQ(extract.AnimationCount, c.animations) << name;
    }
}

// A movable of 50,000 meshes with 2,000 animations whose poses would each
// walk a rotation entry per mesh: the walks stop at a budget of a few times
// the keyframe words (the benchmark shows the time), and what they did not
// walk counts as reaching further, so the extract keeps every keyframe word
// any of its animations reads, loads back and checks as its source does.
TEST(ExtractObject, AMovableOfHugeNumMeshesAndManyAnimationsKeepsWhatItsPosesRead) {
    constexpr std::size_t kAnimations = 2'000;
    const TWad source = ManyAnimationsOfHugeNumMeshes(kAnimations, 50'000).Wad();
    const TWad extract = Extract(source, kFirst);
    // Animation i starts at word i; the last walks to the end of Frames.
    EXPECT_EQ(extract.Frames, source.Frames);
    EXPECT_EQ(extract.AnimationCount, source.AnimationCount); // the spin animation too
    EXPECT_EQ(extract.Movables[0].NumMeshes, 50'000);
    const std::vector<std::uint8_t> bytes = Saved(extract);
    MemorySource in(bytes);
    TWad loaded;
    ASSERT_TRUE(LoadWad(loaded, in));
    EXPECT_EQ(Saved(loaded), bytes);
    const auto errors = [](const TWad& wad) {
        std::vector<std::string> out;
        for (const WadFinding& f : CheckWad(wad))
            if (f.Severity == WadSeverity::Error) out.push_back(f.Text);
        return out;
    };
    EXPECT_THAT(errors(loaded), ::testing::IsEmpty());
}

TEST(ExtractObject, ReportsAForeignNextAnimationAndKeepsItsDistance) {
    const TWad source = ObjectsFixture().Wad();
    MoveReport report;
    const TWad extract = ExtractObject(source, kSecond, report);
    ASSERT_EQ(report.Warnings.size(), 1u);
    EXPECT_THAT(report.Warnings[0], HasSubstr("movable 1 (ObjectId 9, LARA_SKIN_JOINTS): animation 2 has NextAnimation 1"));
    // One before its own first animation, 2.
    EXPECT_EQ(extract.Animations[0].NextAnimation, 0xFFFF);
}

TEST(MergeObjects, TheExtractsMergedBackReadAsTheSourceAndShareWhatIsIdentical) {
    const TWad source = ObjectsFixture().Wad();
    TWad merged = EmptyWad();
    MoveReport report;
    // All extracts go into one target, so a later one can share the textures and meshes an earlier
    // one brought. Extract drops its own report, so the warning counted below comes from a merge.
    for (ObjectRef object : ObjectsOf(source)) MergeWad(merged, Extract(source, object), MoveOptions{}, report);
    for (ObjectRef object : ObjectsOf(source))
        EXPECT_EQ(FirstDifference(LookOf(source, object), LookOf(merged, object)), "") << ObjectName(source, object);
    // Movable 0's animations take 0 and 1, so movable 1's lands at 2, and the stored distance of
    // -1 gives 1 again.
    EXPECT_EQ(merged.Animations[2].NextAnimation, 1); // the foreign reference, back in place
    // The three extracts hold 4 + 2 + 2 entries and 2 + 1 + 2 pages. Sharing brings them down to 4
    // entries and 2 pages.
    EXPECT_EQ(merged.TextureCount, 4);
    EXPECT_EQ(merged.TextureSize, 2 * std::int32_t(kFixturePageBytes));
    EXPECT_EQ(merged.MeshData.size(), source.MeshData.size()); // A and B once each
    EXPECT_EQ(report.Warnings.size(), 1u);
}

// The target holds ObjectIds 5 (animations 0 and 1) and 9 (animation 2). Id 1 goes before both and
// starts at animation 0, id 7 goes between them and starts at 2, and id 12 goes last and starts at
// 3.
TEST(MergeObjects, PlacesAMovableByObjectIdAndShiftsEveryLaterAnimationIndex) {
    const TWad source = ObjectsFixture().Wad();
    const struct {
        std::uint32_t id;
        std::size_t position;
        std::int16_t firstAnimation;
    } cases[] = {{1, 0, 0}, {7, 1, 2}, {12, 2, 3}};
    for (const auto& c : cases) {
        TWad extract = Extract(source, kSecond);
        // The extract is a copy of movable 9. Without a new id the merge would refuse it, as the
        // target already holds a 9.
        extract.Movables[0].ObjectId = c.id;
        TWad merged = ObjectsFixture().Wad();
        MoveReport report;
        MergeWad(merged, extract, MoveOptions{}, report);
        ASSERT_EQ(merged.MovableCount, 3);
        EXPECT_EQ(+merged.Movables[c.position].ObjectId, c.id); // a copy: the packed field may be misaligned
        EXPECT_EQ(merged.Movables[c.position].Animation, c.firstAnimation);
        // The two that were there read as before, their references shifted with them.
        for (std::size_t m = 0, from = 0; m < 3; ++m) {
            // The inserted movable has no counterpart in the source, so it is skipped without
            // advancing `from`. For id 7, merged movables 0 and 2 are compared with source
            // movables 0 and 1.
            if (m == c.position) continue;
            EXPECT_EQ(FirstDifference(LookOf(source, {ObjectKind::Movable, std::int64_t(from)}),
                                      LookOf(merged, {ObjectKind::Movable, std::int64_t(m)})),
                      "")
                << "id " << c.id << ", movable " << m;
            ++from;
        }
        // Movable 9's NextAnimation still names movable 5's second animation.
        const std::int64_t spin = MovableAnimationsFirst(merged, 9);
        // For id 1 the new animation takes index 0, movable 5 has 1 and 2, and movable 9 has 3, so
        // the reference must have moved from 1 to 2.
        const std::int64_t stand = MovableAnimationsFirst(merged, 5) + 1;
        EXPECT_EQ(merged.Animations[std::size_t(spin)].NextAnimation, stand) << "id " << c.id;
    }
}

TEST(MergeObjects, ALaterMovableWithADamagedNegativeAnimationNamesNoPlace) {
    TWad extract = Extract(ObjectsFixture().Wad(), kSecond);
    extract.Movables[0].ObjectId = 7;
    TWad target = ObjectsFixture().Wad();
    const std::int32_t animations = target.AnimationCount;
    // The new movable's animations would normally go where the next movable's begin, but -45 is no
    // index into the table.
    target.Movables[1].Animation = -45; // ObjectId 9, after the merged 7
    MoveReport report;
    MergeWad(target, extract, MoveOptions{}, report);
    ASSERT_EQ(target.MovableCount, 3);
    EXPECT_EQ(target.Movables[1].Animation, animations); // after every animation there is
    // The damaged value is carried over as it was, neither shifted by the inserted animation nor
    // repaired.
    EXPECT_EQ(target.Movables[2].Animation, -45);
    EXPECT_EQ(target.AnimationCount, animations + 1);
}

TEST(MergeObjects, RefusesAnObjectTheTargetHoldsAndLeavesTheTargetAsItWas) {
    TWad target = ObjectsFixture().Wad();
    // One snapshot serves both rounds, since neither refused merge may change the target.
    const std::vector<std::uint8_t> before = Saved(target);
    MoveOptions options;
    options.ReplaceHint = "say so";
    for (ObjectRef object : {kFirst, kStatic}) {
        // The extract comes from the target itself, so its id is certain to be taken there.
        const TWad extract = Extract(target, object);
        MoveReport report;
        const std::string error = ErrorOf([&] { MergeWad(target, extract, options, report); });
        // ReplaceHint is expected after a semicolon at the end of the movable's message. For the
        // static mesh only the part before any hint is checked.
        EXPECT_THAT(error, HasSubstr(object == kFirst ? "the target already holds a movable with ObjectId 5 (movable 0); say so"
                                                      : "the target already holds a static mesh with IdObj 3 (static mesh 0)"));
        EXPECT_EQ(Saved(target), before);
    }
}

TEST(MergeObjects, ReplacingKeepsEveryOtherObjectAndItsReferences) {
    const TWad source = ObjectsFixture().Wad();
    MoveOptions replace;
    replace.Replace = true;

    // The same movable again: everything reads as before.
    TWad same = ObjectsFixture().Wad();
    MoveReport quiet;
    MergeWad(same, Extract(source, kFirst), replace, quiet);
    EXPECT_TRUE(quiet.Warnings.empty());
    for (ObjectRef object : ObjectsOf(source))
        EXPECT_EQ(FirstDifference(LookOf(source, object), LookOf(same, object)), "") << ObjectName(source, object);

    // A replacement with one animation: movable 9's NextAnimation named the
    // second, which is gone, and now names the first, with a warning.
    TWad shorter = Extract(source, kFirst);
    shorter.Animations.pop_back();
    shorter.AnimationCount = 1;
    TWad replaced = ObjectsFixture().Wad();
    MoveReport report;
    MergeWad(replaced, shorter, replace, report);
    ASSERT_EQ(replaced.AnimationCount, 2);
    EXPECT_EQ(replaced.Movables[1].Animation, 1);
    EXPECT_EQ(replaced.Animations[1].NextAnimation, 0);
    // The shorter extract's dispatch now names an animation outside it, and
    // movable 9's reference lost its animation.
    EXPECT_THAT(report.Warnings, ::testing::ElementsAre(HasSubstr("dispatch 0 has NextAnimation 1, outside")));
    EXPECT_THAT(report.TargetWarnings,
                ::testing::ElementsAre(HasSubstr("animation 2 named animation 1 of the replaced movable")));
    EXPECT_EQ(FirstDifference(LookOf(source, kStatic), LookOf(replaced, kStatic)), "");
}

TEST(MergeObjects, RefusesWhatTheResultCannotHoldBeforeChangingTheTarget) {
    const TWad source = ObjectsFixture().Wad();
    // Fills the table up to `count` entries. With 4096 of them the last index is 4095, so one more
    // entry would get 4096.
    const auto withEntries = [](std::size_t count) {
        TWad wad = ObjectsFixture().Wad();
        // The index is spread over the first two bytes to keep the added entries different from
        // each other: 300 gives 44 and 1.
        for (std::size_t e = wad.Textures.size(); e < count; ++e)
            wad.Textures.push_back(TWadTexture{{std::uint8_t(e), std::uint8_t(e >> 8), 0, 0, 1, 1, 1, 1}});
        wad.TextureCount = std::int32_t(wad.Textures.size());
        return wad;
    };
    // With 65536 state changes the last index is 65535, so those of a merged movable would start
    // at 65536.
    const auto withStateChanges = [](std::size_t count) {
        TWad wad = ObjectsFixture().Wad();
        wad.StateChanges.resize(count, StateChangeRec(0, 0, 0));
        wad.StateChangeCount = std::int32_t(count);
        return wad;
    };
    TWad otherVersion = ObjectsFixture().Wad();
    otherVersion.Version = 130;
    TWad newTriangleTexture = Extract(source, kStatic);
    // Ids 4 here and 6 below are free in the target. With a held id the merge would be refused for
    // that, and the limit under test would not show.
    newTriangleTexture.StaticMeshes[0].IdObj = 4;
    newTriangleTexture.Textures[0].Bytes[0] = 200; // no longer identical to any entry of the target
    TWad movableElsewhere = Extract(source, kFirst);
    movableElsewhere.Movables[0].ObjectId = 6;

    const struct {
        const char* what;
        TWad target;
        // A reference, so the two extracts above must outlive the array. One of them serves two
        // cases.
        const TWad& from;
        std::string reason;
    } cases[] = {
        {"a triangle past entry 4095", withEntries(4096), newTriangleTexture, "a triangle names entries below 4096"},
        {"a StateChange past 65535", withStateChanges(65536), movableElsewhere,
         "animation 0's StateChange would be 65536, more than its 16-bit field holds"},
        {"another version", std::move(otherVersion), movableElsewhere, "the target is version 130"},
    };
    for (const auto& c : cases) {
        TWad target;
        // The case is const and the merge needs a target it may write to, so each round works on a
        // copy.
        CopyWad(c.target, target);
        const std::vector<std::uint8_t> before = Saved(target);
        MoveReport report;
        EXPECT_THAT(ErrorOf([&] { MergeWad(target, c.from, MoveOptions{}, report); }), HasSubstr(c.reason)) << c.what;
        EXPECT_EQ(Saved(target), before) << c.what;
    }
}

TEST(ExtractObject, RefusesDamagedReferencesCleanly) {
    // Each case breaks one reference on the path its object uses. Cutting Textures to 2, for
    // example, leaves entries 0 and 1, while movable 1 needs entry 3 as well.
    const struct {
        const char* what;
        void (*damage)(WadFixture&);
        ObjectRef object;
        std::string reason;
    } cases[] = {
        {"a mesh pointer inside a mesh", [](WadFixture& f) { f.MeshPointers[3] = 8; }, kStatic,
         "mesh pointer 3 (offset 8) does not decode"},
        {"an entry past the table", [](WadFixture& f) { f.Textures.resize(2); }, kSecond,
         "names texture entry 3, past the table of 2"},
        {"an entry past the bitmap", [](WadFixture& f) { f.TextureBitmap.resize(kFixturePageBytes); }, kSecond,
         "texture entry 3 lies on page 2, past the 1 whole pages of the bitmap"},
        {"state changes past the section", [](WadFixture& f) { f.Animations[0].NumStateChanges = 2; }, kFirst,
         "animation 0: its 2 state changes from 0 run past the end (1)"},
        {"keyframes past Frames", [](WadFixture& f) { f.Animations[2].FrameOffset = 4000; }, kSecond,
         "animation 2: its keyframes start at byte 4000, outside Frames"},
        {"no such object", [](WadFixture&) {}, ObjectRef{ObjectKind::Static, 1},
         "static mesh 1 does not exist: the WAD has 1 static meshes"},
    };
    for (const auto& c : cases) {
        // A new fixture for each case keeps one case's damage out of the next. The damage is done
        // before Wad() builds the source from it.
        WadFixture f = ObjectsFixture();
        c.damage(f);
        const TWad source = f.Wad();
        EXPECT_THAT(ErrorOf([&] { Extract(source, c.object); }), HasSubstr(c.reason)) << c.what;
    }
}

} // namespace

namespace {

// Appending frame data behind an animation whose keyframes ran past the end
// of Frames makes it read the merged object's keyframes: the merge says so,
// naming the movable and the animation; a target without such an animation
// gets no such warning.
TEST(MergeObjects, WarnsWhenAppendedDataMakesAnotherObjectsKeyframesReadable) {
    WadFixture damaged = ObjectsFixture();
    damaged.Frames.resize(44 + 5); // movable 1's animation 2 starts at word 44 and needs 10
    WadFixture changed = ObjectsFixture();
    changed.Animations[0].FrameRate = 2; // not the target's own copy: it is moved in
    const TWad source = changed.Wad();
    for (const bool past : {true, false}) {
        TWad target = past ? damaged.Wad() : ObjectsFixture().Wad();
        MoveReport report;
        MoveOptions options;
        options.Replace = true;
        const ObjectRef first[] = {kFirst};
        MergeObjects(target, source, first, options, report);
        std::vector<std::string> readable;
        for (const std::string& warning : report.TargetWarnings)
            if (warning.find("past the end of the frame data") != std::string::npos) readable.push_back(warning);
        EXPECT_TRUE(report.Warnings.empty()) << report.Warnings.front(); // nothing about the moved object
        if (!past) {
            EXPECT_TRUE(readable.empty()) << readable.front();
            continue;
        }
        ASSERT_EQ(readable.size(), 1u);
        EXPECT_THAT(readable[0], ::testing::StartsWith("movable 1 (ObjectId 9"));
        EXPECT_THAT(readable[0], HasSubstr("): animation 2 reads keyframes past the end of the frame data (49 words "
                                           "before the merge); it now reads the frame data merged after it"));
    }
}

} // namespace

namespace {

// Movables out of ObjectId order (13 before 9): the changed copy of the
// first takes its place, and the second's animations stay its own.
TEST(MergeObjects, AReplacementInATargetOutOfObjectIdOrderKeepsItsPlace) {
    WadFixture f = ObjectsFixture();
    f.Movables[0].ObjectId = 13;
    const TWad source = f.Wad();
    TWad copy = Extract(source, kFirst);
    copy.Frames.back() ^= 1; // not the target's own copy
    const std::vector<std::uint8_t> second = Saved(Extract(source, kSecond));
    TWad target;
    CopyWad(source, target);
    MoveOptions replace;
    replace.Replace = true;
    MoveReport report;
    MergeWad(target, copy, replace, report);
    ASSERT_EQ(target.Movables.size(), 2u);
    EXPECT_EQ(+target.Movables[0].ObjectId, 13u); // copies: the packed fields may be misaligned
    EXPECT_EQ(+target.Movables[1].ObjectId, 9u);
    EXPECT_EQ(Saved(Extract(target, kSecond)), second);
}

// Replacing an object by an unchanged copy of itself changes no byte of the
// target: the copy's data is not appended beside the old (which would stay
// behind unused). A copy that differs is still moved in.
TEST(MergeObjects, AnUnchangedCopyReplacesNothingAndTheFileKeepsItsSize) {
    const TWad original = ObjectsFixture().Wad();
    for (const ObjectRef object : {kFirst, kSecond, kStatic}) {
        const TWad copy = Extract(original, object);
        TWad target = ObjectsFixture().Wad();
        MoveOptions options;
        options.Replace = true;
        MoveReport report;
        MergeWad(target, copy, options, report);
        EXPECT_EQ(Saved(target), Saved(original)) << ObjectName(original, object);
    }
    TWad changed = Extract(original, kFirst);
    changed.Animations[0].FrameRate = 2;
    TWad target = ObjectsFixture().Wad();
    MoveOptions options;
    options.Replace = true;
    MoveReport report;
    MergeWad(target, changed, options, report);
    EXPECT_NE(Saved(target), Saved(original));
    EXPECT_EQ(target.Animations[std::size_t(MovableAnimationsFirst(target, 5))].FrameRate, 2);
}

} // namespace
