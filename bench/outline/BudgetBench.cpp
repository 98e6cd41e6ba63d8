// What the budget costs on every open and every check: the findings of the
// work budget for tut1.wad, a WAD of many objects (the outline measured, the
// rebuild's size planned and its outline measured). Compare with the open
// of the same WAD in the window (pellomar_bench_ui).
#include "support/SharedWads.h"

#include "outline/BudgetFindings.h"

#include "wad/Wad.h"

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

} // namespace

BENCHMARK(BM_BudgetFindingsTut1)->Unit(benchmark::kMillisecond)->Iterations(50);
