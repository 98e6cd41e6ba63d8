// A merge into tut1 that replaces movable 8 by another movable (movable 18's
// extract under ObjectId 8), dropping what movable 8 alone used, against
// the same merge of movable 8's own extract, which changes nothing: the
// drop must cost about as much as the merge's own work (one pass over the
// record and one decode of its meshes), not a multiple of it.
#include "objects/ObjectMove.h"
#include "support/ObjectWads.h"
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

namespace {

// A crafted target: a movable of 50,000 meshes (every pointer on one mesh)
// with 20,000 one-keyframe animations starting a word apart, each of whose
// poses would read one rotation entry per mesh to the end of Frames. A
// merge that replaces the static drops what it alone used: the walks of
// all the movable's animations together are held to a few times the
// keyframe words, not 20,000 times them.
void BM_ReplaceAStaticBesideAMovableOfHugeNumMeshes(benchmark::State& state) {
    const TWad target = ManyAnimationsOfHugeNumMeshes(20'000, 50'000).Wad();
    TWad changed;
    {
        MoveReport ignored;
        changed = ExtractObject(ObjectsFixture().Wad(), {ObjectKind::Static, 0}, ignored);
    }
    changed.StaticMeshes[0].VX1 = -49; // not the target's own copy
    MoveOptions replace;
    replace.Replace = true;
    for (auto _ : state) {
        TWad out;
        CopyWad(target, out);
        MoveReport report;
        MergeWad(out, changed, replace, report);
        benchmark::DoNotOptimize(out.MeshPointers.data());
    }
}
BENCHMARK(BM_ReplaceAStaticBesideAMovableOfHugeNumMeshes)->Unit(benchmark::kMillisecond);

// The extract of that movable: its walks too are held to a few times the
// keyframe words (about as long as the merge's drop above takes).
void BM_ExtractAMovableOfHugeNumMeshes(benchmark::State& state) {
    const TWad source = ManyAnimationsOfHugeNumMeshes(20'000, 50'000).Wad();
    for (auto _ : state) {
        MoveReport report;
        TWad extract = ExtractObject(source, {ObjectKind::Movable, 0}, report);
        benchmark::DoNotOptimize(extract.Frames.data());
    }
}
BENCHMARK(BM_ExtractAMovableOfHugeNumMeshes)->Unit(benchmark::kMillisecond);

} // namespace
