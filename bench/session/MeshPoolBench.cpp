// The pool a merge or extract shares the target's meshes through, built over
// a target whose 20,000 mesh pointers lie 4 bytes apart in one large run (each
// mesh overlaps the next and fails late), against tut1's: the damaged target
// must cost no more than a real one, the decoding of its meshes held to a
// few times its MeshData whether or not they decode.
#include "objects/MeshPool.h"
#include "support/OperationFixtures.h"
#include "support/SharedWads.h"
#include "wad/Wad.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

void BM_MeshPoolOverOverlappingMeshes(benchmark::State& state) {
    TWad wad = OverlappingMeshesFixture(20'000).Wad();
    for (auto _ : state) {
        MeshPool pool(wad);
        benchmark::DoNotOptimize(&pool);
    }
}
BENCHMARK(BM_MeshPoolOverOverlappingMeshes)->Unit(benchmark::kMillisecond);

void BM_MeshPoolOverTut1(benchmark::State& state) {
    if (!std::filesystem::exists(Tut1WadPath())) {
        state.SkipWithError("tut1.wad not found");
        return;
    }
    TWad wad;
    InitWad(wad);
    LoadWad(wad, Tut1WadPath());
    for (auto _ : state) {
        MeshPool pool(wad);
        benchmark::DoNotOptimize(&pool);
    }
    FreeWad(wad);
}
BENCHMARK(BM_MeshPoolOverTut1)->Unit(benchmark::kMillisecond);

} // namespace
