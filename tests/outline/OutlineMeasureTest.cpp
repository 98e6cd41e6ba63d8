// The outline's measure, worked out without building, gives the lines and
// the dump's bytes exactly and the store's memory from just above: on the
// seeds, on random damage, on hostile shapes (mesh-tree chains, shared
// keyframe runs) and on the real WADs.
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
    bool built;
    std::uint64_t lines, dumpBytes, memoryBytes;
};

Actual BuildAndDump(TWad wad, bool quick) {
    OutlineRun run(std::move(wad));
    bool built = true;
    try {
        run.Build(quick);
    } catch (const PellomarError&) {
        built = false; // the outline stops at an undefined keyframe count; the measure counts on
    }
    MemorySink sink;
    SaveOutlineText(run.store, sink);
    return {built, run.store.Count(), sink.Bytes().size(), run.store.MemoryBytes()};
}

void ExpectMeasured(const TWad& wad, const std::string& what) {
    for (const bool quick : {false, true}) {
        TWad copy;
        CopyWad(wad, copy);
        const OutlineNeed need = MeasureOutline(wad, quick);
        const Actual actual = BuildAndDump(std::move(copy), quick);
        const std::string where = what + (quick ? " (quick)" : "");
        if (!actual.built) {
            EXPECT_GE(need.Lines, actual.lines) << where;
            continue;
        }
        EXPECT_EQ(need.Lines, actual.lines) << where;
        EXPECT_EQ(need.DumpBytes, actual.dumpBytes) << where;
        EXPECT_GE(need.MemoryBytes, actual.memoryBytes) << where;
        EXPECT_LE(double(need.MemoryBytes), 1.1 * double(actual.memoryBytes) + 128 * 1024) << where;
    }
}

TEST(OutlineMeasure, BoundsTheSeedsAndRandomDamage) {
    for (const SeedWad& seed : SeedWads()) ExpectMeasured(seed.Wad.Wad(), seed.Name);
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
        ExpectMeasured(f.Wad(), "draw " + std::to_string(i));
    }
}

// Shapes whose outline is far larger or deeper than the file: chains of
// flag-0 or push groups nest one level per group, shared keyframe runs list
// the same words many times, and keyframes near the end of Frames stop the
// listing part way.
TEST(OutlineMeasure, MeasuresHostileShapes) {
    struct Shape {
        const char* name;
        WadFixture wad;
    };
    std::vector<Shape> shapes;
    {
        WadFixture f;
        for (int g = 0; g < 3000; ++g) f.MeshTree.insert(f.MeshTree.end(), {0, g, -g, 7});
        shapes.push_back({"flag-0 chain", f});
    }
    {
        WadFixture f;
        for (int g = 0; g < 2000; ++g) f.MeshTree.insert(f.MeshTree.end(), {g % 3 == 2 ? 1 : 2, 1, 2, 3});
        f.MeshTree.insert(f.MeshTree.end(), {3, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 3, 9, 9, 9, 9});
        shapes.push_back({"pushes with pops, and pops past the top", f});
    }
    {
        WadFixture f;
        // Animations of sizes 0 to 40 at every offset over one run of
        // one- and two-word entries, the last keyframes running off the end.
        for (const int size : {0, 5, 9, 10, 11, 12, 17, 40})
            for (int offset = 0; offset < 12; ++offset)
                f.Animations.push_back(Anim().Size(static_cast<std::uint8_t>(size)).Rate(1).Offset(offset * 2).Frames(0, 40));
        for (int w = 0; w < 600; ++w) f.Frames.push_back(static_cast<std::uint16_t>(w % 7 == 0 ? 0x1234 : 0x4000 + w * 37));
        shapes.push_back({"shared keyframe runs", f});
    }
    {
        WadFixture f;
        // So many keyframe positions at every start modulo FrameSize 40 that
        // the measure counts entries through its forest instead of walking.
        for (int residue = 0; residue < 40; ++residue)
            f.Animations.push_back(Anim().Size(40).Rate(1).Offset(residue * 2).Frames(0, 70));
        f.Animations.push_back(Anim().Size(11).Rate(1).Offset(6).Frames(0, 300));
        for (int w = 0; w < 3000; ++w) f.Frames.push_back(static_cast<std::uint16_t>(w % 5 == 0 ? 0x0ABC : 0x8000 + w));
        shapes.push_back({"keyframe positions past walking", f});
    }
    for (const Shape& shape : shapes) ExpectMeasured(shape.wad.Wad(), shape.name);
}

TEST(OutlineMeasure, MeasuresTheRealWads) {
    const std::vector<std::string> paths = RealWadPaths();
    SKIP_WITHOUT_REAL_WADS(paths);
    for (const std::string& path : paths) ExpectMeasured(LoadedWad(path), path);
}

} // namespace
