// The repair list and the outline builder agree: the listed repairs, applied
// in order to the loaded record, give the record a full outline leaves, and
// the counted ones are the outline's quick-fix count. Over damaged fixtures
// drawn at random, and the two real WADs.
#include "OutlineBuilderTestSupport.h"

#include "support/SharedWads.h"
#include "wad/ByteSink.h"
#include "wad/OutlineRepairs.h"
#include "wad/PellomarError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace {

std::vector<std::uint8_t> Saved(const TWad& wad) {
    MemorySink sink;
    SaveWad(wad, sink);
    return sink.Take();
}

// Builds the full outline of `loaded` and compares it with the repair list.
void ExpectListMatchesOutline(TWad loaded, const std::string& what) {
    TWad predicted;
    CopyWad(loaded, predicted);
    const std::vector<WadRepair> repairs = ListOutlineRepairs(loaded);
    std::int32_t counted = 0;
    for (const WadRepair& r : repairs) {
        ApplyRepair(predicted, r);
        counted += r.Counted;
    }
    OutlineRun run(std::move(loaded));
    try {
        run.Build();
    } catch (const PellomarError&) {
        // The repairs made before the outline stopped stay in the record.
    }
    EXPECT_EQ(Saved(run.wad), Saved(predicted)) << what;
    EXPECT_EQ(run.counters.FixCount, counted) << what;
}

// A single object whose animations and mesh tree carry random values of the
// kinds the repairs and the stop look at.
WadFixture RandomDamage(std::mt19937& random) {
    WadFixture f = WadFixture::SingleObject(4);
    auto pick = [&](std::initializer_list<std::uint16_t> values) {
        return *(values.begin() + std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(random));
    };
    const int animations = std::uniform_int_distribution<int>(1, 6)(random);
    f.Animations.clear();
    for (int a = 0; a < animations; ++a)
        f.Animations.push_back(Anim()
                                   .Size(13)
                                   .Rate(static_cast<std::uint8_t>(pick({0, 1, 2})))
                                   .Frames(pick({0, 0, 1, 4, 65535}), pick({0, 0, 2, 4, 65534, 65535})));
    for (std::size_t i = 0; i < f.MeshTree.size(); i += 4)
        f.MeshTree[i] = static_cast<std::int32_t>(pick({0, 1, 2, 3, 4, 7, 65535})) * (pick({0, 1}) ? 1 : -1);
    if (pick({0, 1})) f.MeshTree.push_back(pick({0, 9}));
    return f;
}

TEST(OutlineRepairsAgree, OnRandomDamage) {
    std::mt19937 random(20261222);
    for (int i = 0; i < 2000; ++i) ExpectListMatchesOutline(RandomDamage(random).Wad(), "draw " + std::to_string(i));
}

TEST(OutlineRepairsAgree, OnTheRealWads) {
    const std::vector<std::string> paths = RealWadPaths();
    SKIP_WITHOUT_REAL_WADS(paths);
    for (const std::string& path : paths) ExpectListMatchesOutline(LoadedWad(path), path);
}

} // namespace
