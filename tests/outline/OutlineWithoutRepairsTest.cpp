// The outline built without its repairs: every value as the file has it, the
// record untouched, and the lines hung exactly as with the repairs.
#include "OutlineBuilderTestSupport.h"

#include "wad/ByteSink.h"

#include <gtest/gtest.h>

namespace {

OutlineStore::NodeIndex FindPrefix(const OutlineStore& store, std::string_view prefix) {
    for (OutlineStore::NodeIndex i = 0; i < store.Count(); ++i)
        if (store.Text(i).starts_with(prefix)) return i;
    return OutlineStore::kNoNode;
}

std::vector<std::uint8_t> Saved(const TWad& wad) {
    MemorySink sink;
    SaveWad(wad, sink);
    return sink.Take();
}

TEST(OutlineWithoutRepairs, ShowsTheFilesValuesAndLeavesTheRecord) {
    WadFixture f = WadFixture::SingleObject(4);
    f.Animations[0].FrameEnd = 65535;                                  // keyframe pass: 65535 -> 0
    f.Animations.push_back(Anim().Frames(5, 2).Rate(1).Size(13));     // animation pass: 2 -> 5
    f.MeshTree[4] = 7;                                                 // nesting flag 7 -> 0
    OutlineRun repaired(f);
    repaired.Build();
    OutlineRun plain(f);
    const std::vector<std::uint8_t> before = Saved(plain.wad);
    BuildOutline(plain.wad, false, plain.store, plain.counters, plain.platform, nullptr, OutlineRepairs::Omit);

    EXPECT_EQ(Saved(plain.wad), before);
    EXPECT_EQ(plain.counters.FixCount, 0);
    EXPECT_NE(FindNode(plain.store, "FrameEnd: 2"), OutlineStore::kNoNode);
    EXPECT_NE(FindNode(plain.store, "FrameEnd: 65535"), OutlineStore::kNoNode);
    EXPECT_NE(FindNode(repaired.store, "FrameEnd: 5"), OutlineStore::kNoNode);
    // Mesh lines stand where they stand with the repairs: same parents, same depths.
    const OutlineStore::NodeIndex flagged = FindPrefix(plain.store, "Mesh 02: (7,");
    ASSERT_NE(flagged, OutlineStore::kNoNode);
    const OutlineStore::NodeIndex repairedFlag = FindPrefix(repaired.store, "Mesh 02: (7,");
    ASSERT_NE(repairedFlag, OutlineStore::kNoNode);
    EXPECT_EQ(plain.store.Text(plain.store.Parent(flagged)), repaired.store.Text(repaired.store.Parent(repairedFlag)));
}

} // namespace
