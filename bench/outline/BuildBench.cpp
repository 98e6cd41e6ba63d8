// Building the full outline, next to its yardstick: the same nodes appended
// one at a time to a QStandardItemModel, the straightforward way to feed a
// tree view. On tut1.wad and on a generated WAD of more than two million
// outline lines. Counters: nodes per second, bytes per node (the store's own
// accounting and the heap growth seen by malloc for both).
#include "outline/OutlineBuilder.h"
#include "outline/OutlineStore.h"
#include "wad/VornWadUnit.h"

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

// Many long animations of a sixteen-mesh object: the keyframe section is
// where a large outline's lines are. Rotations mix both forms, and the
// angles move from keyframe to keyframe.
std::unique_ptr<TWad> GeneratedWad() {
    constexpr int kAnimations = 1500;
    constexpr int kKeyframes = 50;
    constexpr int kMeshes = 15;            // rotation entries per keyframe
    constexpr int kFrameSize = 9 + 8 * 2 + 7; // eight three-axis entries, seven single-axis

    auto wad = std::make_unique<TWad>();
    wad->Loaded = true;
    wad->Version = 129;
    wad->MeshPointerCount = kMeshes + 1;
    wad->MeshPointers.assign(kMeshes + 1, 0);
    for (int m = 0; m < kMeshes; ++m) wad->MeshTree.insert(wad->MeshTree.end(), {m % 4 == 1 ? 2 : 0, 0, 10 * m, 0});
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
        for (int f = 0; f < kKeyframes; ++f) {
            for (int k = 0; k < 9; ++k) wad->Frames.push_back(static_cast<std::uint16_t>((k % 2 ? 1 : -1) * (50 + f)));
            for (int m = 0; m < 8; ++m) {
                wad->Frames.push_back(static_cast<std::uint16_t>(next() & 0x3FFF));
                wad->Frames.push_back(next());
            }
            for (int m = 0; m < 7; ++m) wad->Frames.push_back(static_cast<std::uint16_t>(0x4000 | next()));
        }
    }
    wad->AnimationCount = kAnimations;
    wad->FrameWordCount = static_cast<std::int32_t>(wad->Frames.size());
    wad->Movables.push_back(TWadMovable{1, kMeshes + 1, 0, 0, 0, 0});
    wad->MovableCount = 1;
    return wad;
}

std::unique_ptr<TWad> Tut1Wad() {
    const std::string path = std::string(PELLOMAR_SHARED_WADS) + "/tut1.wad";
    if (!std::filesystem::exists(path)) return nullptr;
    auto wad = std::make_unique<TWad>();
    InitWad(*wad);
    LoadWad(*wad, path);
    return wad;
}

TWad* Input(int which) {
    static std::unique_ptr<TWad> tut1 = Tut1Wad();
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

void BM_BuildOutline(benchmark::State& state) {
    TWad* wad = InputFor(state);
    if (wad == nullptr) return;
    OutlineCounters counters;
    OutlinePlatform platform;
    std::size_t heapGrowth = 0;
    {
        // One build from an empty store, to see what it takes from the heap.
        const std::size_t before = HeapInUse();
        OutlineStore fresh;
        BuildOutline(*wad, false, fresh, counters, platform);
        heapGrowth = HeapInUse() - before;
        state.counters["store_bytes_per_node"] = static_cast<double>(fresh.MemoryBytes()) / static_cast<double>(fresh.Count());
    }
    OutlineStore store;
    for (auto _ : state) {
        BuildOutline(*wad, false, store, counters, platform);
        benchmark::DoNotOptimize(store.Count());
    }
    ReportNodes(state, store.Count(), heapGrowth);
}

// The yardstick: every node of the same outline appended one at a time to a
// QStandardItemModel below its parent item. The texts are already made, so
// this measures the model alone, not the formatting.
void BM_QStandardItemModelYardstick(benchmark::State& state) {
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
            item->setEditable(false);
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
        state.ResumeTiming();
    }
    ReportNodes(state, count, heapGrowth);
}

BENCHMARK(BM_BuildOutline)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QStandardItemModelYardstick)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
