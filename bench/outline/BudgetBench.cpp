// What the budget costs on every open and every check: the findings of the
// work budget for tut1.wad, a WAD of many objects (the outline measured, the
// rebuild's size planned and its outline measured). Compare with the open
// of the same WAD in the window (pellomar_bench_ui).
#include "outline/BudgetFindings.h"

#include "wad/Wad.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

void BM_BudgetFindingsTut1(benchmark::State& state) {
    const std::string path = std::string(PELLOMAR_SHARED_WADS) + "/tut1.wad";
    if (!std::filesystem::exists(path)) {
        state.SkipWithError("tut1.wad not found beside the project");
        return;
    }
    TWad wad;
    InitWad(wad);
    LoadWad(wad, path);
    const auto bytes = static_cast<std::uint64_t>(std::filesystem::file_size(path));
    for (auto _ : state) benchmark::DoNotOptimize(BudgetFindings(wad, bytes).size());
    FreeWad(wad);
}

} // namespace

BENCHMARK(BM_BudgetFindingsTut1)->Unit(benchmark::kMillisecond)->Iterations(50);
