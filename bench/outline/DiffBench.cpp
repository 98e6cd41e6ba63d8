// The outline diff with its report: ten thousand changes nested ten thousand
// deep (each hunk adds one label to the path before it), and tut1.wad's full
// outline against a second build of itself (nothing to report, every line
// matched). The report goes to a stream that only counts its bytes.
#include "support/CountingStreamBuffer.h"

#include "outline/DiffReport.h"
#include "outline/OutlineBuilder.h"
#include "outline/OutlineDiff.h"
#include "outline/OutlineStore.h"
#include "wad/Wad.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace {

// "WAD" > "# Mesh Tree" > "Mesh 00" > "Mesh 01: (2,1,0,0)" > ..., each mesh
// line holding `sign` times its number.
void NestedMeshes(OutlineStore& store, int meshes, int sign) {
    auto parent = store.AddChild(store.AddRoot("WAD"), "# Mesh Tree");
    parent = store.AddChild(parent, "Mesh 00");
    for (int m = 1; m < meshes; ++m) {
        const std::string number = std::to_string(m % 100);
        parent = store.AddChild(parent, "Mesh " + std::string(m % 100 < 10 ? "0" : "") + number + ": (2," +
                                            std::to_string(sign * m) + ",0,0)");
    }
    store.Seal();
}

void BM_DiffOfTenThousandNestedChanges(benchmark::State& state) {
    OutlineStore a, b;
    NestedMeshes(a, 10'000, 1);
    NestedMeshes(b, 10'000, -1);
    std::uint64_t bytes = 0, changes = 0;
    for (auto _ : state) {
        CountingStreamBuffer counted;
        std::ostream out(&counted);
        DiffReportWriter writer(out);
        changes = DiffOutlines(a, b, [&](const OutlineChange& c) { writer.Write(c); });
        bytes = counted.Bytes();
    }
    state.counters["changes"] = static_cast<double>(changes);
    state.counters["report_bytes_per_change"] = static_cast<double>(bytes) / static_cast<double>(changes);
}
BENCHMARK(BM_DiffOfTenThousandNestedChanges)->Unit(benchmark::kMillisecond);

void BM_DiffOfTut1AgainstItself(benchmark::State& state) {
    const std::string path = std::string(PELLOMAR_SHARED_WADS) + "/tut1.wad";
    if (!std::filesystem::exists(path)) {
        state.SkipWithError(("tut1.wad not found at " + path).c_str());
        return;
    }
    OutlineStore first, second;
    for (OutlineStore* store : {&first, &second}) {
        TWad wad;
        InitWad(wad);
        LoadWad(wad, path);
        OutlineCounters counters;
        OutlinePlatform headless;
        BuildOutline(wad, false, *store, counters, headless, nullptr, OutlineRepairs::Omit);
        FreeWad(wad);
    }
    for (auto _ : state) benchmark::DoNotOptimize(DiffOutlines(first, second, [](const OutlineChange&) {}));
    state.counters["lines"] = static_cast<double>(first.Count());
}
BENCHMARK(BM_DiffOfTut1AgainstItself)->Unit(benchmark::kMillisecond);

} // namespace
