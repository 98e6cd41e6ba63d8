// The rebuilt outline's measure, taken before the rebuild, is never below
// what the outline of the rebuilt record takes, and stays within a few
// times of it for WADs whose keyframes all lie in Frames.
#include "outline/OutlineBuilder.h"
#include "outline/OutlineStore.h"
#include "outline/RebuiltOutlineMeasure.h"
#include "support/SeedWads.h"
#include "support/SharedWads.h"
#include "wad/OutlineRepairs.h"
#include "wad/PellomarError.h"
#include "wad/Wad.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The record as the rebuild command has it: loaded and outlined (repaired).
void Repair(TWad& wad) {
    for (const WadRepair& repair : ListOutlineRepairs(wad)) ApplyRepair(wad, repair);
}

// Checks the bound against the real outline of the rebuilt record; false
// when the rebuild refuses the record.
bool CheckBound(TWad& wad, const std::string& name, double slack) {
    Repair(wad);
    OutlineNeed predicted;
    try {
        predicted = MeasureRebuiltOutline(wad);
    } catch (const PellomarError&) {
        EXPECT_THROW(RebuildWad(wad), PellomarError) << name;
        return false;
    }
    RebuildWad(wad);
    OutlineStore store;
    OutlineCounters counters;
    OutlinePlatform headless;
    BuildOutline(wad, false, store, counters, headless);
    EXPECT_GE(predicted.Lines, store.Count()) << name;
    EXPECT_GE(predicted.MemoryBytes, store.MemoryBytes()) << name;
    if (slack > 0) {
        EXPECT_LE(static_cast<double>(predicted.MemoryBytes), slack * static_cast<double>(store.MemoryBytes()) + 65536)
            << name;
    }
    return true;
}

TEST(RebuiltOutlineMeasure, BoundsTheOutlineOfTheRebuiltRecord) {
    int rebuilt = 0;
    for (const SeedWad& seed : SeedWads()) {
        TWad wad = seed.Wad.Wad();
        rebuilt += CheckBound(wad, seed.Name, 0) ? 1 : 0;
    }
    EXPECT_GT(rebuilt, 0);
    for (const std::string& path : RealWadPaths()) {
        TWad wad = LoadedWad(path);
        EXPECT_TRUE(CheckBound(wad, path, 3.0));
        FreeWad(wad);
    }
}

} // namespace
