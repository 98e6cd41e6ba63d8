// The commands that walk every movable (export --all, extract --all, a
// merge of a whole WAD) ask for each movable's animations. Asked one movable
// at a time, each answer walks the movables before it, so a WAD of many
// movables costs the square of their number; the table of every movable's
// ranges is made in one pass. Over generated WADs of 1,000 to 30,000
// movables: the ranges one call each against the table, and every movable's
// rig (what an export or an extract builds first) with and without it.
#include "pose/MovableRig.h"
#include "support/OperationFixtures.h"
#include "wad/MovableAnimations.h"
#include "wad/Wad.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>

namespace {

void BM_EveryMovablesAnimationsOneCallEach(benchmark::State& state) {
    const TWad wad = ManyMovablesFixture(int(state.range(0))).Wad();
    for (auto _ : state)
        for (std::int64_t m = 0; m < std::int64_t(wad.Movables.size()); ++m)
            benchmark::DoNotOptimize(MovableAnimations(wad, m));
}
BENCHMARK(BM_EveryMovablesAnimationsOneCallEach)->Arg(1'000)->Arg(10'000)->Arg(30'000)->Unit(benchmark::kMillisecond);

void BM_EveryMovablesAnimationsFromTheTable(benchmark::State& state) {
    const TWad wad = ManyMovablesFixture(int(state.range(0))).Wad();
    for (auto _ : state) {
        const MovableAnimationTable table(wad);
        for (std::int64_t m = 0; m < std::int64_t(wad.Movables.size()); ++m) benchmark::DoNotOptimize(table.Of(m));
    }
}
BENCHMARK(BM_EveryMovablesAnimationsFromTheTable)->Arg(1'000)->Arg(10'000)->Arg(30'000)->Unit(benchmark::kMillisecond);

// Every movable's rig, as export --all and extract --all build them: through
// a view of the record alone, and through one that carries the table.
void EveryRig(benchmark::State& state, bool withTable) {
    const TWad wad = ManyMovablesFixture(int(state.range(0))).Wad();
    for (auto _ : state) {
        std::optional<MovableAnimationTable> table;
        RecordView view(wad);
        if (withTable) view.AnimationTable = &table.emplace(wad);
        for (std::int64_t m = 0; m < std::int64_t(wad.Movables.size()); ++m) benchmark::DoNotOptimize(BuildRig(view, m));
    }
}
void BM_EveryRigOneRangeEach(benchmark::State& state) { EveryRig(state, false); }
void BM_EveryRigFromTheTable(benchmark::State& state) { EveryRig(state, true); }
BENCHMARK(BM_EveryRigOneRangeEach)->Arg(1'000)->Arg(10'000)->Arg(30'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EveryRigFromTheTable)->Arg(1'000)->Arg(10'000)->Arg(30'000)->Unit(benchmark::kMillisecond);

} // namespace
