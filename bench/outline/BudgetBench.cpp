// What the budget costs on every open and every check: the findings of the
// work budget for tut1.wad, a WAD of many objects (the outline measured, the
// rebuild's size planned and its outline measured). Compare with the open
// of the same WAD in the window (pellomar_bench_ui).
//
// Beside it, on the same record, the two ways the open's budget worked
// before, so that one run shows the ratios:
//   - BM_BudgetByTrialRebuildTut1: a repaired deep copy of the record,
//     rebuilt for real, its size and its outline measured on the copy;
//   - BM_BudgetMeasuringOutlineTwiceTut1: the plan on the repaired view as
//     now, but the record's own outline measured a second time (and the
//     view made a second time) inside the rebuilt outline's measure.
#include "support/SharedWads.h"

#include "outline/BudgetFindings.h"
#include "outline/OutlineMeasure.h"
#include "outline/RebuiltOutlineMeasure.h"

#include "wad/OutlineRepairs.h"
#include "wad/RepairedWad.h"
#include "wad/Wad.h"
#include "wad/WorkBudget.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace {

// tut1.wad loaded, or a skip with the reason.
class Tut1 {
public:
    explicit Tut1(benchmark::State& state) : path_(Tut1WadPath()) {
        InitWad(wad_);
        if (!std::filesystem::exists(path_)) {
            state.SkipWithError(("tut1.wad not found at " + path_).c_str());
            return;
        }
        LoadWad(wad_, path_);
        bytes_ = static_cast<std::uint64_t>(std::filesystem::file_size(path_));
    }
    ~Tut1() { FreeWad(wad_); }
    Tut1(const Tut1&) = delete;
    Tut1& operator=(const Tut1&) = delete;

    bool Loaded() const { return wad_.Loaded; }
    const TWad& Wad() const { return wad_; }
    std::uint64_t Bytes() const { return bytes_; }

private:
    std::string path_;
    TWad wad_;
    std::uint64_t bytes_ = 0;
};

void BM_BudgetFindingsTut1(benchmark::State& state) {
    const Tut1 tut1(state);
    if (!tut1.Loaded()) return;
    for (auto _ : state) benchmark::DoNotOptimize(BudgetFindings(tut1.Wad(), tut1.Bytes()).size());
}

// The record's outline, then a copy of the record with the outline's
// repairs, its rebuilt size, the rebuild itself and the outline of the result.
void BM_BudgetByTrialRebuildTut1(benchmark::State& state) {
    const Tut1 tut1(state);
    if (!tut1.Loaded()) return;
    for (auto _ : state) {
        const OutlineNeed own = MeasureOutline(tut1.Wad(), false);
        TWad copy;
        InitWad(copy);
        CopyWad(tut1.Wad(), copy);
        for (const WadRepair& repair : ListOutlineRepairs(tut1.Wad())) ApplyRepair(copy, repair);
        const std::uint64_t rebuilt = RebuiltWadBytes(copy);
        RebuildWad(copy);
        const OutlineNeed after = MeasureOutline(copy, false);
        FreeWad(copy);
        benchmark::DoNotOptimize(own.MemoryBytes + rebuilt + after.MemoryBytes);
    }
}

// The same steps as BudgetFindings, the rebuilt outline measured from the
// record alone, which measures the record's outline again.
void BM_BudgetMeasuringOutlineTwiceTut1(benchmark::State& state) {
    const Tut1 tut1(state);
    if (!tut1.Loaded()) return;
    for (auto _ : state) {
        const OutlineNeed own = MeasureOutline(tut1.Wad(), false);
        const RepairedWad repaired(tut1.Wad());
        const std::uint64_t rebuilt = RebuiltWadBytes(repaired.View());
        const OutlineNeed after = MeasureRebuiltOutline(tut1.Wad());
        benchmark::DoNotOptimize(own.MemoryBytes + rebuilt + after.MemoryBytes);
    }
}

} // namespace

BENCHMARK(BM_BudgetFindingsTut1)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_BudgetMeasuringOutlineTwiceTut1)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_BudgetByTrialRebuildTut1)->Unit(benchmark::kMillisecond)->Iterations(50);
