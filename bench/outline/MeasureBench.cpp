// The outline's measure, which every command and every open runs before any
// work: on tut1.wad, and on the hostile shapes it must see through in time
// linear in the file (a chain of 100,000 flag-0 mesh groups nesting one level
// per group; 2000 animations over one run of 30,000 keyframe words at every
// start modulo their FrameSize). Counter: lines measured per second.
#include "support/SharedWads.h"

#include "outline/OutlineMeasure.h"
#include "wad/Wad.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

std::unique_ptr<TWad> FlagZeroChain() {
    auto wad = std::make_unique<TWad>();
    wad->Loaded = true;
    for (int g = 0; g < 100'000; ++g) wad->MeshTree.insert(wad->MeshTree.end(), {0, g, -g, 5});
    wad->MeshTreeCount = static_cast<std::int32_t>(wad->MeshTree.size());
    return wad;
}

std::unique_ptr<TWad> SharedRuns() {
    auto wad = std::make_unique<TWad>();
    wad->Loaded = true;
    for (int w = 0; w < 30'000; ++w) wad->Frames.push_back(static_cast<std::uint16_t>(w % 7 ? 0x4000 + w % 97 : 0x0123));
    wad->FrameWordCount = static_cast<std::int32_t>(wad->Frames.size());
    for (int a = 0; a < 2000; ++a) {
        TWadAnimation animation{};
        animation.FrameOffset = 2 * (a % 15);
        animation.FrameRate = 1;
        animation.FrameSize = 15;
        animation.FrameEnd = 1998;
        wad->Animations.push_back(animation);
    }
    wad->AnimationCount = static_cast<std::int32_t>(wad->Animations.size());
    return wad;
}

const TWad* Input(int which) {
    static const std::unique_ptr<TWad> tut1 = LoadedTut1IfPresent(), chain = FlagZeroChain(), runs = SharedRuns();
    return which == 0 ? tut1.get() : which == 1 ? chain.get() : runs.get();
}

void BM_MeasureOutline(benchmark::State& state) {
    const TWad* wad = Input(static_cast<int>(state.range(0)));
    if (wad == nullptr) {
        state.SkipWithError("tut1.wad not found");
        return;
    }
    std::uint64_t lines = 0;
    for (auto _ : state) {
        const OutlineNeed need = MeasureOutline(*wad, false);
        benchmark::DoNotOptimize(need);
        lines = need.Lines;
    }
    state.SetLabel(state.range(0) == 0 ? "tut1.wad" : state.range(0) == 1 ? "flag-0 chain" : "shared runs");
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(BM_MeasureOutline)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
