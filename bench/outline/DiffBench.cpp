// The outline diff with its report: ten thousand changes nested ten thousand
// deep (each hunk adds one label to the path before it), and tut1.wad's full
// outline against a second build of itself (nothing to report, every line
// matched). The report goes to a stream that only counts its bytes.
#include "support/CountingStreamBuffer.h"
#include "support/OutlinedWad.h"
#include "support/SharedWads.h"

#include "outline/DiffReport.h"
#include "outline/OutlineDiff.h"
#include "outline/OutlineStore.h"
#include "wad/Wad.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace {

// A record whose mesh tree nests each of `meshes` meshes below the one
// before (push flags): "WAD" > "# Mesh Tree: " > "Mesh 00" > "Mesh 01:
// (2,1,0,0)" > ..., each group's dx `sign` times its mesh number.
TWad NestedMeshes(int meshes, int sign) {
    TWad wad;
    InitWad(wad);
    for (int m = 1; m < meshes; ++m) wad.MeshTree.insert(wad.MeshTree.end(), {2, sign * m, 0, 0});
    wad.MeshTreeCount = static_cast<std::int32_t>(wad.MeshTree.size());
    return wad;
}

void BM_DiffOfTenThousandNestedChanges(benchmark::State& state) {
    const OutlinedWad a(NestedMeshes(10'000, 1)), b(NestedMeshes(10'000, -1));
    std::uint64_t bytes = 0, changes = 0;
    for (auto _ : state) {
        CountingStreamBuffer counted;
        std::ostream out(&counted);
        DiffReportWriter writer(out);
        changes = DiffOutlines(a.Store, a.Wad, b.Store, b.Wad, [&](const OutlineChange& c) { writer.Write(c); });
        bytes = counted.Bytes();
    }
    state.counters["changes"] = static_cast<double>(changes);
    state.counters["report_bytes_per_change"] = static_cast<double>(bytes) / static_cast<double>(changes);
}
BENCHMARK(BM_DiffOfTenThousandNestedChanges)->Unit(benchmark::kMillisecond);

void BM_DiffOfTut1AgainstItself(benchmark::State& state) {
    const std::string path = Tut1WadPath();
    if (!std::filesystem::exists(path)) {
        state.SkipWithError(("tut1.wad not found at " + path).c_str());
        return;
    }
    const OutlinedWad first(LoadedWad(path)), second(LoadedWad(path));
    for (auto _ : state)
        benchmark::DoNotOptimize(DiffOutlines(first.Store, first.Wad, second.Store, second.Wad, [](const OutlineChange&) {}));
    state.counters["lines"] = static_cast<double>(first.Store.Count());
}
BENCHMARK(BM_DiffOfTut1AgainstItself)->Unit(benchmark::kMillisecond);

} // namespace
