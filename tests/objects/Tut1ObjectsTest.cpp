// Every object of the real WAD, extracted alone and merged back: each reads
// as in the source to every reader (rig, keyframes, meshes and the textures
// their polygons show), the extracts hold only what their object uses, and
// the merge of all of them shares pages instead of copying them.
#include "ObjectCompare.h"

#include "objects/ObjectMove.h"
#include "support/SharedWads.h"
#include "pose/MeshDecode.h"
#include "pose/Textures.h"
#include "wad/Keyframes.h"
#include "wad/MovableAnimations.h"
#include "wad/WadCheck.h"

#include "wad/ByteSink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

std::multiset<std::string> Errors(const TWad& wad) {
    std::multiset<std::string> out;
    for (const WadFinding& f : CheckWad(wad))
        if (f.Severity == WadSeverity::Error) out.insert(f.Record + " " + f.Field + " " + f.Text);
    return out;
}

class Tut1Objects : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!std::filesystem::exists(Tut1WadPath())) return;
        source = new TWad(LoadedWad(Tut1WadPath()));
        for (const ObjectRef& object : ObjectsOf(*source)) {
            MoveReport report;
            extracts.push_back(ExtractObject(*source, object, report));
            for (const std::string& w : report.Warnings) warnings.push_back(w);
        }
    }
    static void TearDownTestSuite() {
        delete source;
        source = nullptr;
        extracts.clear();
        warnings.clear();
    }
    void SetUp() override { SKIP_WITHOUT_TUT1(); }

    static TWad* source;
    static std::vector<TWad> extracts;
    static std::vector<std::string> warnings;
};
TWad* Tut1Objects::source = nullptr;
std::vector<TWad> Tut1Objects::extracts;
std::vector<std::string> Tut1Objects::warnings;

TEST_F(Tut1Objects, EachExtractHoldsItsObjectAloneAndReadsAsInTheSource) {
    const std::vector<ObjectRef> objects = ObjectsOf(*source);
    ASSERT_EQ(objects.size(), 120u);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const TWad& extract = extracts[i];
        const bool movable = objects[i].Kind == ObjectKind::Movable;
        EXPECT_EQ(extract.MovableCount, movable ? 1 : 0);
        EXPECT_EQ(extract.StaticMeshCount, movable ? 0 : 1);
        const ObjectRef alone{objects[i].Kind, 0};
        EXPECT_EQ(FirstDifference(LookOf(*source, objects[i]), LookOf(extract, alone)), "")
            << ObjectName(*source, objects[i]);
        // Only the pages its entries use, whole.
        EXPECT_EQ(extract.TextureSize % (256 * 256 * 3), 0);
        EXPECT_LE(extract.TextureSize, source->TextureSize);
        EXPECT_LE(extract.TextureCount, source->TextureCount);
    }
}

TEST_F(Tut1Objects, NoExtractHasACheckErrorTheSourceLacks) {
    const std::multiset<std::string> before = Errors(*source);
    for (std::size_t i = 0; i < extracts.size(); ++i)
        for (const std::string& error : Errors(extracts[i]))
            EXPECT_TRUE(before.count(error)) << ObjectName(*source, ObjectsOf(*source)[i]) << ": " << error;
}

TEST_F(Tut1Objects, ForeignNextAnimationsAreReportedForTheThreeStockMovables) {
    std::set<std::string> movables;
    for (const std::string& w : warnings) movables.insert(w.substr(0, w.find(" (")));
    EXPECT_EQ(movables, (std::set<std::string>{"movable 2", "movable 6", "movable 102"}));
}

TEST_F(Tut1Objects, MergingEveryExtractGivesBackEveryObjectWithNoMorePageBytes) {
    TWad merged;
    merged.Loaded = true;
    merged.Version = source->Version;
    MoveReport report;
    for (const TWad& extract : extracts) MergeWad(merged, extract, MoveOptions{}, report);
    ASSERT_EQ(merged.MovableCount, source->MovableCount);
    ASSERT_EQ(merged.StaticMeshCount, source->StaticMeshCount);
    // Movable 104's last keyframes lie past the end of tut1's Frames; in the
    // merge, other movables' keyframes follow them.
    for (const ObjectRef& object : ObjectsOf(*source))
        EXPECT_EQ(FirstDifference(LookOf(*source, object), LookOf(merged, object), Refused::MatchesAny), "")
            << ObjectName(*source, object);
    EXPECT_LE(merged.TextureSize, source->TextureSize);
    // The foreign NextAnimations are back where they were.
    for (std::size_t a = 0; a < source->Animations.size(); ++a)
        EXPECT_EQ(merged.Animations[a].NextAnimation, source->Animations[a].NextAnimation) << "animation " << a;
    EXPECT_EQ(Errors(merged), Errors(*source));
}

// Replacing movable 8 (the body) by its own extract leaves tut1 byte for
// byte as it was (it grew by 2,808 bytes of data left behind unused).
TEST_F(Tut1Objects, Movable8PutBackUnchangedLeavesTheFileAsItWas) {
    MoveReport extracted;
    const TWad extract = ExtractObject(*source, {ObjectKind::Movable, 8}, extracted);
    TWad merged;
    CopyWad(*source, merged);
    MoveOptions replace;
    replace.Replace = true;
    MoveReport report;
    MergeWad(merged, extract, replace, report);
    MemorySink before, after;
    SaveWad(*source, before);
    SaveWad(merged, after);
    EXPECT_EQ(after.Bytes().size(), before.Bytes().size());
    EXPECT_TRUE(after.Bytes() == before.Bytes());
}

// Replacing movable 8 (LARA_SKIN) by another movable's extract (movable 18,
// BADDY_1, under ObjectId 8): movable 8's 15 mesh pointers, its 14 mesh-tree
// groups, its meshes (no other pointer names them), the texture entries only
// their polygons name (and pages only those entries lie on) and its one
// animation go. Its keyframe words stay: movable 7's last animation reads
// them as the keyframe a rebuild copies after its stored ones. What comes is
// the extract's data but its meshes and textures, which tut1 holds already.
TEST_F(Tut1Objects, Movable8ReplacedByAnotherLeavesOnlyWhatOthersUse) {
    const ObjectRef skin{ObjectKind::Movable, 8};
    const TWadMovable m8 = source->Movables[8];
    ASSERT_EQ(m8.NumMeshes, 15);
    std::multiset<std::int32_t> named(source->MeshPointers.begin(), source->MeshPointers.end());
    std::int64_t meshBytes = 0;
    for (std::int64_t i = m8.StartMesh; i < m8.StartMesh + m8.NumMeshes; ++i) {
        const std::int32_t offset = source->MeshPointers[std::size_t(i)];
        ASSERT_EQ(named.count(offset), 1u) << "pointer " << i;
        meshBytes += (std::int64_t(DecodeMesh(source->MeshData, offset).End) - offset + 3) / 4 * 4;
    }
    // The entries its polygons alone name (but entry 0, which stays), and the
    // pages only those lie on.
    std::set<std::int64_t> skinEntries, otherEntries = {0}, droppedPages;
    for (std::size_t i = 0; i < source->MeshPointers.size(); ++i) {
        const bool ofSkin = std::int64_t(i) >= m8.StartMesh && std::int64_t(i) < m8.StartMesh + m8.NumMeshes;
        for (const MeshPolygon& p : DecodeMesh(source->MeshData, source->MeshPointers[i]).Polygons)
            (ofSkin ? skinEntries : otherEntries).insert(DecodeTextureWord(p.Texture, p.Corners).Entry);
    }
    std::set<std::int64_t> droppedEntries, keptPages;
    for (const std::int64_t e : skinEntries)
        if (!otherEntries.count(e)) droppedEntries.insert(e);
    for (std::size_t e = 0; e < source->Textures.size(); ++e)
        (droppedEntries.count(std::int64_t(e)) ? droppedPages : keptPages).insert(ReadTextureEntry(source->Textures[e]).Page);
    for (const std::int64_t page : keptPages) droppedPages.erase(page);
    EXPECT_FALSE(droppedEntries.empty());
    const AnimationRange own = MovableAnimations(*source, 8);
    ASSERT_EQ(own.Count(), 1);
    const TWadAnimation& skinAnimation = source->Animations[std::size_t(own.First)];
    const TWadAnimation& before = source->Animations[std::size_t(own.First - 1)];
    ASSERT_EQ(AnimationOwner(*source, own.First - 1), 7);
    EXPECT_LE(skinAnimation.FrameOffset / 2 + std::int64_t{CopiedKeyframeCount(skinAnimation)} * skinAnimation.FrameSize,
              before.FrameOffset / 2 + std::int64_t{CopiedKeyframeCount(before)} * before.FrameSize);

    TWad other;
    CopyWad(extracts[18], other);
    other.Movables[0].ObjectId = 8;
    TWad merged;
    CopyWad(*source, merged);
    MoveOptions replace;
    replace.Replace = true;
    MoveReport report;
    MergeWad(merged, other, replace, report);

    MemorySink tut1, result, extract;
    SaveWad(*source, tut1);
    SaveWad(merged, result);
    SaveWad(other, extract);
    const std::int64_t pageBytes = std::int64_t(droppedPages.size()) * kTexturePageBytes;
    const std::int64_t gone = 4 * 15 + 4 * 4 * 14 + meshBytes + 8 * std::int64_t(droppedEntries.size()) + pageBytes + 40;
    const std::int64_t come = std::int64_t(extract.Bytes().size()) - 52 - 8 * std::int64_t{other.TextureCount} -
                              other.TextureSize - std::int64_t(other.MeshData.size()) - 18; // the movable replaces one
    EXPECT_EQ(std::int64_t(result.Bytes().size()), std::int64_t(tut1.Bytes().size()) - gone + come);
    EXPECT_EQ(merged.MeshData.size(), source->MeshData.size() - std::size_t(meshBytes));
    EXPECT_EQ(merged.FrameWordCount, source->FrameWordCount + other.FrameWordCount);
    EXPECT_EQ(merged.TextureCount, source->TextureCount - std::int32_t(droppedEntries.size()));
    EXPECT_EQ(merged.TextureSize, source->TextureSize - pageBytes);

    EXPECT_EQ(FirstDifference(LookOf(other, {ObjectKind::Movable, 0}), LookOf(merged, skin)), "");
    // Every other object reads as in tut1 and extracts to the same bytes,
    // but movable 104, whose last keyframes lie past the end of Frames and
    // now read the ones merged after them (the merge says so), and those
    // whose NextAnimations name another movable's animations, which moved
    // (their extracts say so).
    const std::vector<ObjectRef> objects = ObjectsOf(*source);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const ObjectRef& object = objects[i];
        if (object == skin) continue;
        EXPECT_EQ(FirstDifference(LookOf(*source, object), LookOf(merged, object), Refused::MatchesAny), "")
            << ObjectName(*source, object);
        if (object == ObjectRef{ObjectKind::Movable, 104}) continue;
        MoveReport foreign;
        MemorySink was, is;
        SaveWad(extracts[i], was);
        SaveWad(ExtractObject(merged, object, foreign), is);
        if (!foreign.Warnings.empty()) continue;
        EXPECT_TRUE(was.Bytes() == is.Bytes()) << ObjectName(*source, object);
    }
    ASSERT_EQ(report.TargetWarnings.size(), 1u);
    EXPECT_THAT(report.TargetWarnings[0], ::testing::StartsWith("movable 104 (ObjectId "));
    EXPECT_EQ(Errors(merged), Errors(*source));
}

TEST_F(Tut1Objects, Movable18ExtractedRebuiltAndPutBackLeavesEveryObjectAsItWas) {
    const ObjectRef lara{ObjectKind::Movable, 18};
    MoveReport extracted;
    TWad extract = ExtractObject(*source, lara, extracted);
    RebuildWad(extract); // an extract is a single-object WAD: the rebuild re-packs it
    TWad merged;
    CopyWad(*source, merged);
    MoveOptions replace;
    replace.Replace = true;
    MoveReport report;
    MergeWad(merged, extract, replace, report);
    // Movable 104's last keyframes, stored past the end of Frames, now read
    // the extract's: said once, naming it and its animations.
    EXPECT_TRUE(report.Warnings.empty());
    ASSERT_EQ(report.TargetWarnings.size(), 1u);
    EXPECT_THAT(report.TargetWarnings[0], ::testing::StartsWith("movable 104 (ObjectId "));
    EXPECT_THAT(report.TargetWarnings[0], ::testing::HasSubstr("): animations 691 to 726 (28 of them) read keyframes past the "
                                                         "end of the frame data"));
    ASSERT_EQ(merged.MovableCount, source->MovableCount);
    // The rebuild keeps FrameSize words a keyframe; the poses of a few of
    // movable 18's keyframes read entries past FrameSize, which now come
    // from the re-packed data. Movable 18 reads as its rebuilt extract does,
    // every other object as in tut1 (movable 104's last keyframes, stored
    // past the end of Frames, are now followed by the extract's).
    EXPECT_EQ(FirstDifference(LookOf(extract, {ObjectKind::Movable, 0}), LookOf(merged, lara)), "");
    for (const ObjectRef& object : ObjectsOf(*source)) {
        if (object == lara) continue;
        EXPECT_EQ(FirstDifference(LookOf(*source, object), LookOf(merged, object), Refused::MatchesAny), "")
            << ObjectName(*source, object);
    }
    // The old movable's pages were the target's own: nothing was added.
    EXPECT_EQ(merged.TextureSize, source->TextureSize);
}

} // namespace

namespace {

// tut1's movables 86 and 87 have no animations and hold the FrameOffset of
// the next movable that has some; alone in an extract that is the end of the
// (empty) frame data.
TEST_F(Tut1Objects, AMovableWithoutAnimationsHoldsTheEndOfTheExtractsFrameData) {
    for (const std::size_t m : {86u, 87u}) {
        ASSERT_EQ(source->Movables[m].Animation, -1);
        EXPECT_EQ(std::uint32_t(source->Movables[m].FrameOffset), std::uint32_t(source->Movables[88].FrameOffset));
        const TWad& extract = extracts[m];
        ASSERT_EQ(extract.Movables.size(), 1u);
        EXPECT_EQ(extract.FrameWordCount, 0);
        EXPECT_EQ(std::uint32_t(extract.Movables[0].FrameOffset), 0u) << m;
    }
}

} // namespace
