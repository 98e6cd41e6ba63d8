// CheckWad on WADs whose animations all share one run of 65,535 one-word
// commands (a 4 MB file at 100,000 animations, the worst case of a check
// that walks every animation's commands), on the same animations sharing
// one run of 10,000 keyframes of FrameSize 12, and on the shared real WAD.
// Time grows linearly with the file, shown by the fitted complexity. Each
// shared-run WAD gets one finding: the re-packed AnimCom past 16 bits, or
// none at all.
#include "wad/WadCheck.h"
#include "wad/WadOffsets.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t kCommands = 65535;
constexpr std::int64_t kKeyframes = 10000;
constexpr std::uint8_t kFrameSize = 12;

std::int64_t FileBytes(const TWad& wad) { return static_cast<std::int64_t>(TWadOffsets(wad).End()); }

TWad SharedRuns(std::int64_t animations, bool keyframes) {
    TWad wad;
    wad.Loaded = true;
    wad.Version = 129;
    wad.MeshPointerCount = 1;
    wad.MeshPointers.assign(1, 0);
    TWadAnimation a{};
    a.FrameRate = 1;
    a.FrameSize = kFrameSize;
    std::vector<std::uint16_t> keyframe(9, 0);
    keyframe.insert(keyframe.end(), {0x4000, 0x8000, 0xC000});
    if (keyframes) {
        // 10,000 keyframes of a box, an offset and three one-word rotations.
        a.FrameEnd = kKeyframes - 2; // (kKeyframes - 1 + 1) / 1 keyframes
        wad.Frames.reserve(std::size_t(kKeyframes * kFrameSize));
        for (std::int64_t k = 0; k < kKeyframes; ++k) wad.Frames.insert(wad.Frames.end(), keyframe.begin(), keyframe.end());
    } else {
        // One keyframe each, and 65,535 commands of opcode 3 (one word).
        a.NumAnimCom = kCommands;
        wad.Commands.assign(std::size_t(kCommands), 3);
        wad.Frames = keyframe;
    }
    wad.Animations.assign(std::size_t(animations), a);
    wad.AnimationCount = static_cast<std::int32_t>(animations);
    wad.CommandCount = static_cast<std::int32_t>(wad.Commands.size());
    wad.FrameWordCount = static_cast<std::int32_t>(wad.Frames.size());
    wad.MovableCount = 1;
    wad.Movables.push_back(TWadMovable{});
    return wad;
}

void CheckTimes(benchmark::State& state, const TWad& wad) {
    for (auto _ : state) benchmark::DoNotOptimize(CheckWad(wad));
    state.SetBytesProcessed(state.iterations() * FileBytes(wad));
    state.SetComplexityN(FileBytes(wad));
    state.counters["file_MB"] = double(FileBytes(wad)) / (1 << 20);
}

void BM_CheckSharedCommandRun(benchmark::State& state) { CheckTimes(state, SharedRuns(state.range(0), false)); }
void BM_CheckSharedKeyframeRun(benchmark::State& state) { CheckTimes(state, SharedRuns(state.range(0), true)); }

void BM_CheckTut1(benchmark::State& state) {
    const std::string path = std::string(PELLOMAR_SHARED_WADS) + "/tut1.wad";
    if (!std::filesystem::exists(path)) {
        state.SkipWithError(("tut1.wad not found at " + path).c_str());
        return;
    }
    TWad wad;
    InitWad(wad);
    LoadWad(wad, path);
    CheckTimes(state, wad);
}

BENCHMARK(BM_CheckSharedCommandRun)->RangeMultiplier(2)->Range(12500, 100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_CheckSharedKeyframeRun)->RangeMultiplier(2)->Range(12500, 100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_CheckTut1)->Unit(benchmark::kMillisecond);

} // namespace
