// The outline's measure, worked out from the counts, is never below what the
// build and the dump really take, and stays within a few times of it on
// real WADs, so the budget refuses only what is far out of proportion.
#include "OutlineBuilderTestSupport.h"

#include "outline/OutlineMeasure.h"
#include "outline/OutlineText.h"
#include "support/SeedWads.h"
#include "support/SharedWads.h"
#include "wad/ByteSink.h"
#include "wad/PellomarError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace {

struct Actual {
    std::uint64_t lines, dumpBytes, memoryBytes;
};

Actual BuildAndDump(TWad wad, bool quick) {
    OutlineRun run(std::move(wad));
    try {
        run.Build(quick);
    } catch (const PellomarError&) {
        // What was built before the outline stopped is what the measure bounds too.
    }
    MemorySink sink;
    SaveOutlineText(run.store, sink);
    return {run.store.Count(), sink.Bytes().size(), run.store.MemoryBytes()};
}

void ExpectBounded(const TWad& wad, const std::string& what, double within) {
    for (const bool quick : {false, true}) {
        TWad copy;
        CopyWad(wad, copy);
        const OutlineNeed need = MeasureOutline(wad, quick);
        const Actual actual = BuildAndDump(std::move(copy), quick);
        const std::string where = what + (quick ? " (quick)" : "");
        EXPECT_GE(need.Lines, actual.lines) << where;
        EXPECT_GE(need.DumpBytes, actual.dumpBytes) << where;
        if (within > 0 && actual.lines > 1000) {
            EXPECT_LE(double(need.Lines), within * double(actual.lines)) << where;
            EXPECT_LE(double(need.DumpBytes), within * double(actual.dumpBytes)) << where;
            EXPECT_LE(double(need.MemoryBytes), within * double(actual.memoryBytes)) << where;
            EXPECT_GE(double(need.MemoryBytes), double(actual.memoryBytes) / 2) << where; // the store's chunks round up
        }
    }
}

TEST(OutlineMeasure, BoundsTheSeedsAndRandomDamage) {
    for (const SeedWad& seed : SeedWads()) ExpectBounded(seed.Wad.Wad(), seed.Name, 0);
    std::mt19937 random(77);
    for (int i = 0; i < 300; ++i) {
        WadFixture f = WadFixture::SingleObject(4);
        auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n)(random); };
        f.Animations.clear();
        for (int a = pick(4); a >= 0; --a)
            f.Animations.push_back(Anim()
                                       .Size(static_cast<std::uint8_t>(pick(3) * 7))
                                       .Rate(static_cast<std::uint8_t>(pick(2)))
                                       .Offset(pick(3) * 8 - 2)
                                       .Frames(static_cast<std::uint16_t>(pick(5)), static_cast<std::uint16_t>(pick(9))));
        for (std::size_t w = 0; w < f.MeshTree.size(); w += 4) f.MeshTree[w] = pick(4) - 1;
        for (int extra = pick(8); extra > 0; --extra) f.MeshTree.push_back(2);
        ExpectBounded(f.Wad(), "draw " + std::to_string(i), 0);
    }
}

TEST(OutlineMeasure, StaysWithinAFewTimesOfTheRealWads) {
    const std::vector<std::string> paths = RealWadPaths();
    SKIP_WITHOUT_REAL_WADS(paths);
    for (const std::string& path : paths) ExpectBounded(LoadedWad(path), path, 4);
}

} // namespace
