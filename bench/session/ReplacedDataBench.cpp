// A merge into tut1 that replaces movable 8 by another movable (movable 18's
// extract under ObjectId 8), dropping what movable 8 alone used, against
// the same merge of movable 8's own extract, which changes nothing: the
// drop must cost about as much as the merge's own work (one pass over the
// record and one decode of its meshes), not a multiple of it.
#include "objects/ObjectMove.h"
#include "support/SharedWads.h"
#include "wad/Wad.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

void MergeInto(benchmark::State& state, bool another) {
    if (!std::filesystem::exists(Tut1WadPath())) {
        state.SkipWithError("tut1.wad not found");
        return;
    }
    const TWad tut1 = LoadedWad(Tut1WadPath());
    MoveReport ignored;
    TWad source = ExtractObject(tut1, {ObjectKind::Movable, another ? 18 : 8}, ignored);
    source.Movables[0].ObjectId = 8;
    MoveOptions replace;
    replace.Replace = true;
    for (auto _ : state) {
        TWad target;
        CopyWad(tut1, target);
        MoveReport report;
        MergeWad(target, source, replace, report);
        benchmark::DoNotOptimize(target.MeshPointers.data());
    }
}

void BM_ReplaceMovable8OfTut1ByAnother(benchmark::State& state) { MergeInto(state, true); }
BENCHMARK(BM_ReplaceMovable8OfTut1ByAnother)->Unit(benchmark::kMillisecond);

void BM_ReplaceMovable8OfTut1ByItsOwnCopy(benchmark::State& state) { MergeInto(state, false); }
BENCHMARK(BM_ReplaceMovable8OfTut1ByItsOwnCopy)->Unit(benchmark::kMillisecond);

} // namespace
