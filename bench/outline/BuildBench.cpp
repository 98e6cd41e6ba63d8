// Building the full outline, next to its yardstick: the same nodes appended
// one at a time to a QStandardItemModel, the straightforward way to feed a
// tree view. On tut1.wad and on a generated WAD of more than two million
// outline lines. Counters: nodes per second, bytes per node (the store's own
// accounting and the heap growth seen by malloc for both, measured the same
// way in the same run).
#include "support/SharedWads.h"

#include "outline/OutlineBuilder.h"
#include "outline/OutlineStore.h"
#include "wad/Wad.h"

#include <benchmark/benchmark.h>

#include <QStandardItem>
#include <QStandardItemModel>
#include <QString>

#include <filesystem>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// One fifteen-mesh object with many long animations: the keyframe section is
// where a large outline's lines are. Every keyframe has eleven three-axis and
// four single-axis rotations (about the mix of tut1.wad, whose frames are
// mostly 35 to 39 words), on all three axes, each drawn afresh, so that
// rotation lines repeat no more often than chance makes them: fewer than in
// a real WAD, where meshes that hold still repeat theirs. Bounding boxes and
// offsets differ from animation to animation and move within one.
std::unique_ptr<TWad> GeneratedWad() {
    constexpr int kAnimations = 1500;
    constexpr int kKeyframes = 50;
    constexpr int kMeshes = 15;
    constexpr int kThreeAxis = 11;
    constexpr int kFrameSize = 9 + kThreeAxis * 2 + (kMeshes - kThreeAxis);

    auto wad = std::make_unique<TWad>();
    wad->Loaded = true;
    wad->Version = 129;
    wad->MeshPointerCount = kMeshes;
    wad->MeshPointers.assign(kMeshes, 0);
    // Meshes 1 to 14 below mesh 0: a push before each limb, a pop after it.
    for (int m = 1; m < kMeshes; ++m)
        wad->MeshTree.insert(wad->MeshTree.end(), {m % 4 == 1 ? 2 : (m % 4 == 0 ? 1 : 0), 0, 10 * m, 0});
    wad->MeshTreeCount = static_cast<std::int32_t>(wad->MeshTree.size());
    std::uint32_t seed = 2024;
    const auto next = [&seed] { return static_cast<std::uint16_t>((seed = seed * 1103515245u + 12345u) >> 16); };
    for (int a = 0; a < kAnimations; ++a) {
        TWadAnimation animation{};
        animation.FrameOffset = static_cast<std::int32_t>(wad->Frames.size() * 2);
        animation.FrameRate = 1;
        animation.FrameSize = kFrameSize;
        animation.FrameStart = 0;
        animation.FrameEnd = kKeyframes - 2; // count = (end - start + 1) / rate + 1
        animation.StateId = static_cast<std::uint16_t>(a % 40);
        wad->Animations.push_back(animation);
        std::int16_t box[9];
        for (auto& value : box) value = static_cast<std::int16_t>(next() % 1500 - 750);
        for (int f = 0; f < kKeyframes; ++f) {
            for (int k = 0; k < 9; ++k) wad->Frames.push_back(static_cast<std::uint16_t>(box[k] + (next() % 7) - 3));
            for (int m = 0; m < kThreeAxis; ++m) {
                wad->Frames.push_back(static_cast<std::uint16_t>(next() & 0x3FFF));
                wad->Frames.push_back(next());
            }
            for (int m = kThreeAxis; m < kMeshes; ++m) {
                const auto axis = static_cast<std::uint16_t>((1 + m % 3) << 14);
                wad->Frames.push_back(static_cast<std::uint16_t>(axis | (next() & 0x3FFF)));
            }
        }
    }
    wad->AnimationCount = kAnimations;
    wad->FrameWordCount = static_cast<std::int32_t>(wad->Frames.size());
    wad->Movables.push_back(TWadMovable{1, kMeshes, 0, 0, 0, 0});
    wad->MovableCount = 1;
    return wad;
}

TWad* Input(int which) {
    static std::unique_ptr<TWad> tut1 = LoadedTut1IfPresent();
    static std::unique_ptr<TWad> generated = GeneratedWad();
    return which == 0 ? tut1.get() : generated.get();
}

const char* InputName(int which) { return which == 0 ? "tut1.wad" : "generated"; }

// Bytes handed out by malloc, large mapped blocks included.
std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The benchmark's input by its argument, labelled; null (and the run
// marked skipped) when tut1.wad is absent.
TWad* InputFor(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    TWad* wad = Input(which);
    if (wad == nullptr)
        state.SkipWithError("tut1.wad not found");
    else
        state.SetLabel(InputName(which));
    return wad;
}

void ReportNodes(benchmark::State& state, std::size_t count, std::size_t heapGrowth) {
    const auto nodes = static_cast<double>(count);
    state.counters["nodes"] = nodes;
    state.counters["heap_bytes_per_node"] = static_cast<double>(heapGrowth) / nodes;
    state.counters["heap_MB"] = static_cast<double>(heapGrowth) / 1e6;
    state.counters["nodes_per_second"] =
        benchmark::Counter(nodes * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Each build and its yardstick run in two ways. "warm": the memory of the one
// before is reused, as when the window builds a second outline (its store
// keeps its chunks; malloc hands the freed items out again). "cold": every
// run gets its memory fresh from the system, page by page, as for the first
// outline a process builds: the store is a new one, and the yardstick's freed
// items are given back to the system (malloc_trim) before the next run.
enum class Memory { kWarm, kCold };

// The full outline, through the product's builder.
void BuildOutlineIn(benchmark::State& state, Memory memory) {
    TWad* wad = InputFor(state);
    if (wad == nullptr) return;
    OutlineCounters counters;
    OutlinePlatform platform;
    std::size_t heapGrowth = 0;
    std::size_t count = 0;
    {
        // One build from an empty store, to see what it takes from the heap.
        const std::size_t before = HeapInUse();
        OutlineStore fresh;
        BuildOutline(*wad, false, fresh, counters, platform);
        heapGrowth = HeapInUse() - before;
        count = fresh.Count();
        state.counters["store_bytes_per_node"] =
            static_cast<double>(fresh.MemoryBytes()) / static_cast<double>(fresh.Count());
    }
    auto store = std::make_unique<OutlineStore>();
    for (auto _ : state) {
        if (memory == Memory::kCold) {
            state.PauseTiming();
            store = std::make_unique<OutlineStore>();
            malloc_trim(0); // the old store's chunks go back to the system
            state.ResumeTiming();
        }
        BuildOutline(*wad, false, *store, counters, platform);
        benchmark::DoNotOptimize(store->Count());
    }
    ReportNodes(state, count, heapGrowth);
}

// The yardstick: every node of the same outline appended one at a time to a
// QStandardItemModel below its parent item. The texts are already made, so
// this measures the model alone, not the formatting.
void QStandardItemModelYardstick(benchmark::State& state, Memory memory) {
    TWad* wad = InputFor(state);
    if (wad == nullptr) return;
    OutlineStore outline;
    OutlineCounters counters;
    OutlinePlatform platform;
    BuildOutline(*wad, false, outline, counters, platform);
    const std::size_t count = outline.Count();

    std::size_t heapGrowth = 0;
    std::vector<QStandardItem*> items(count);
    for (auto _ : state) {
        const std::size_t before = HeapInUse();
        auto model = std::make_unique<QStandardItemModel>();
        for (OutlineStore::NodeIndex i = 0; i < count; ++i) {
            const std::string_view text = outline.Text(i);
            auto* item = new QStandardItem(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
            items[i] = item;
            if (i == 0)
                model->appendRow(item);
            else
                items[outline.Parent(i)]->appendRow(item);
        }
        benchmark::DoNotOptimize(model->rowCount());
        state.PauseTiming();
        heapGrowth = HeapInUse() - before;
        model.reset();
        if (memory == Memory::kCold) malloc_trim(0);
        state.ResumeTiming();
    }
    ReportNodes(state, count, heapGrowth);
}

void BM_BuildOutline(benchmark::State& state) { BuildOutlineIn(state, Memory::kWarm); }
void BM_QStandardItemModelYardstick(benchmark::State& state) { QStandardItemModelYardstick(state, Memory::kWarm); }
void BM_BuildOutlineCold(benchmark::State& state) { BuildOutlineIn(state, Memory::kCold); }
void BM_QStandardItemModelYardstickCold(benchmark::State& state) {
    QStandardItemModelYardstick(state, Memory::kCold);
}

BENCHMARK(BM_BuildOutline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QStandardItemModelYardstick)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildOutlineCold)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QStandardItemModelYardstickCold)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
