// CopyWad and RebuildWad on the shared real WAD and on generated WADs of
// growing size, next to a plain copy of the same bytes, to show that both
// grow linearly and cost about as much as copying the data once or twice.
#include "wad/Wad.h"
#include "wad/WadOffsets.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t kMegabyte = 1 << 20;
// Keyframe words of one generated animation: 10 keyframes of 100 words.
constexpr std::int64_t kAnimationWords = 1000;

// The size of the file the record saves to.
std::int64_t DataBytes(const TWad& wad) { return static_cast<std::int64_t>(TWadOffsets(wad).End()); }

// About `megabytes` of WAD: a quarter texture bitmap, an eighth mesh data,
// the rest keyframes, whose animations point at them in reverse order so
// the rebuild really moves them. Only the first animations own state
// changes and commands, which keeps their 16-bit offsets valid.
TWad GeneratedWad(std::int64_t megabytes) {
    const std::int64_t bytes = megabytes * kMegabyte;
    TWad wad;
    wad.Loaded = true;
    wad.Version = 129;
    wad.TextureSize = static_cast<std::int32_t>(bytes / 4);
    wad.TextureBitmap = std::make_unique<std::uint8_t[]>(std::size_t(wad.TextureSize));
    std::memset(wad.TextureBitmap.get(), 0x5A, std::size_t(wad.TextureSize));
    wad.MeshPointerCount = 100;
    wad.MeshPointers.assign(100, 0);
    wad.MeshWordCount = static_cast<std::int32_t>(bytes / 16);
    wad.MeshData.assign(2 * std::size_t(wad.MeshWordCount), 0x11);
    wad.MeshTreeCount = 99 * 4;
    wad.MeshTree.assign(99 * 4, 0);

    const std::int64_t animations = (bytes - bytes / 4 - bytes / 8) / (2 * kAnimationWords + 40);
    const std::int64_t owners = std::min<std::int64_t>(animations, 10000);
    wad.AnimationCount = static_cast<std::int32_t>(animations);
    wad.FrameWordCount = static_cast<std::int32_t>(animations * kAnimationWords);
    wad.Frames.resize(std::size_t(wad.FrameWordCount));
    for (std::size_t i = 0; i < wad.Frames.size(); ++i) wad.Frames[i] = static_cast<std::uint16_t>(i * 7);
    wad.StateChangeCount = static_cast<std::int32_t>(owners);
    wad.DispatchCount = static_cast<std::int32_t>(owners);
    wad.CommandCount = static_cast<std::int32_t>(owners * 4);
    for (std::int64_t i = 0; i < owners; ++i) {
        wad.StateChanges.push_back(TWadStateChange{1, 1, static_cast<std::uint16_t>(owners - 1 - i)});
        wad.Dispatches.push_back(TWadDispatch{0, 5, 1, 0});
        wad.Commands.insert(wad.Commands.end(), {1, 10, 20, 30});
    }
    for (std::int64_t i = 0; i < animations; ++i) {
        TWadAnimation a{};
        a.FrameSize = 100;
        a.FrameRate = 2;
        a.FrameEnd = 18; // (19 + 2) / 2 = 10 keyframes
        a.FrameOffset = static_cast<std::int32_t>(2 * (animations - 1 - i) * kAnimationWords);
        if (i < owners) {
            a.NumStateChanges = 1;
            a.StateChange = static_cast<std::uint16_t>(owners - 1 - i);
            a.NumAnimCom = 1;
            a.AnimCom = static_cast<std::uint16_t>(4 * (owners - 1 - i));
        }
        wad.Animations.push_back(a);
    }
    wad.MovableCount = 1;
    wad.Movables.push_back(TWadMovable{});
    return wad;
}

const TWad& Generated(std::int64_t megabytes) {
    static std::int64_t heldSize = 0;
    static TWad held;
    if (heldSize != megabytes) {
        held = TWad{};
        held = GeneratedWad(megabytes);
        heldSize = megabytes;
    }
    return held;
}

void CopyTimes(benchmark::State& state, const TWad& source) {
    for (auto _ : state) {
        TWad copy;
        CopyWad(source, copy);
        benchmark::DoNotOptimize(copy.Frames.data());
    }
    state.SetBytesProcessed(state.iterations() * DataBytes(source));
}

void RebuildTimes(benchmark::State& state, const TWad& source) {
    TWad wad;
    for (auto _ : state) {
        state.PauseTiming();
        CopyWad(source, wad);
        state.ResumeTiming();
        benchmark::DoNotOptimize(RebuildWad(wad));
    }
    state.SetBytesProcessed(state.iterations() * DataBytes(source));
}

// The yardstick: one memcpy of as many bytes as the WAD holds, into a
// block that is either kept or allocated afresh each time. CopyWad and
// RebuildWad allocate afresh: above the allocator's reuse limit every fresh
// block is new pages from the system, and touching them costs as much as
// the copy itself.
void PlainCopy(benchmark::State& state, bool freshBlock) {
    const std::size_t bytes = std::size_t(DataBytes(Generated(state.range(0))));
    std::vector<std::uint8_t> from(bytes, 1);
    auto to = std::make_unique_for_overwrite<std::uint8_t[]>(bytes);
    std::memset(to.get(), 0, bytes);
    for (auto _ : state) {
        if (freshBlock) to = std::make_unique_for_overwrite<std::uint8_t[]>(bytes);
        std::memcpy(to.get(), from.data(), bytes);
        benchmark::DoNotOptimize(to.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes));
    state.SetComplexityN(std::int64_t(bytes));
}

void BM_PlainCopy(benchmark::State& state) { PlainCopy(state, false); }
void BM_PlainCopyFresh(benchmark::State& state) { PlainCopy(state, true); }

void BM_CopyWad(benchmark::State& state) {
    const TWad& source = Generated(state.range(0));
    CopyTimes(state, source);
    state.SetComplexityN(DataBytes(source));
}

void BM_RebuildWad(benchmark::State& state) {
    const TWad& source = Generated(state.range(0));
    RebuildTimes(state, source);
    state.SetComplexityN(DataBytes(source));
}

// Megabytes of generated WAD.
void GrowingSizes(benchmark::internal::Benchmark* b) {
    for (std::int64_t megabytes : {25, 50, 100, 200}) b->Arg(megabytes);
    b->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}
BENCHMARK(BM_PlainCopy)->Apply(GrowingSizes);
BENCHMARK(BM_PlainCopyFresh)->Apply(GrowingSizes);
BENCHMARK(BM_CopyWad)->Apply(GrowingSizes);
BENCHMARK(BM_RebuildWad)->Apply(GrowingSizes);

// The real WAD, registered only when it is present.
const bool kTut1Registered = [] {
    const std::string path = std::string(PELLOMAR_SHARED_WADS) + "/tut1.wad";
    if (!std::filesystem::exists(path)) return false;
    static TWad tut1;
    try {
        LoadWad(tut1, path);
    } catch (const std::exception&) {
        return false;
    }
    benchmark::RegisterBenchmark("BM_CopyWad/tut1", [](benchmark::State& s) { CopyTimes(s, tut1); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_RebuildWad/tut1", [](benchmark::State& s) { RebuildTimes(s, tut1); })
        ->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace
