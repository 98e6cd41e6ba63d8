// The round trip of tut1's largest movable (the most keyframe words): the
// export of its longest animation that can be replaced, as one clip, against
// the import of that file into the same animation (reading the glTF,
// converting the clip, splicing the keyframes into a copy of the record).
// The import must take at most twice the export.
#include "gltf/AnimationImport.h"
#include "gltf/GltfClipFile.h"
#include "gltf/GltfExport.h"
#include "gltf/PageImages.h"
#include "objects/AnimationSplice.h"
#include "pose/MovableRig.h"
#include "wad/Keyframes.h"
#include "wad/OutlineRepairs.h"
#include "wad/Wad.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Both benchmarks share one lazily built fixture, which loads and repairs the WAD, picks the
// movable and animation, and exports that clip once outside the timed loops. The export benchmark
// repeats this export with a new page cache each run. The import benchmark reads the stored bytes
// back and splices them into a fresh copy of the WAD, so the fixture stays as built and every run
// starts from the same input.
const std::string kTut1 = std::string(PELLOMAR_SHARED_WADS) + "/tut1.wad";

struct RoundTrip {
    TWad wad;
    std::int64_t movable = -1, animation = -1;
    ExportOptions options;
    std::vector<std::uint8_t> file;
    RoundTrip() {
        // Must come before the early return: the constructor still completes when the file is
        // absent, so the destructor will call FreeWad.
        InitWad(wad);
        if (!std::filesystem::exists(kTut1)) return;
        LoadWad(wad, kTut1);
        for (const WadRepair& repair : ListOutlineRepairs(wad)) ApplyRepair(wad, repair);
        // Starting below zero lets even a movable with no countable words be chosen; on a tie the
        // first one stays.
        std::int64_t most = -1;
        for (std::int64_t m = 0; m < std::int64_t(wad.Movables.size()); ++m) {
            const AnimationRange range = MovableAnimations(wad, m);
            std::int64_t words = 0;
            // A movable's weight is the sum of stored keyframes times words per keyframe, so 20
            // keyframes of 35 words add 700.
            for (std::int64_t a = range.First; a < range.End; ++a)
                if (FrameCountDefined(wad.Animations[std::size_t(a)]))
                    words += StoredKeyframeCount(wad.Animations[std::size_t(a)]) * wad.Animations[std::size_t(a)].FrameSize;
            if (words > most) most = words, movable = m;
        }
        const AnimationRange range = MovableAnimations(wad, movable);
        std::int64_t longest = -1;
        for (std::int64_t a = range.First; a < range.End; ++a) {
            const TWadAnimation& x = wad.Animations[std::size_t(a)];
            // Animations whose keyframes others read are passed over, along with those lacking a
            // defined frame count or a frame size.
            if (!FrameCountDefined(x) || x.FrameSize == 0 || !AnimationsReadingKeyframesOf(wad, a).empty()) continue;
            if (x.FrameEnd - x.FrameStart > longest) longest = x.FrameEnd - x.FrameStart, animation = a;
        }
        // The choice counts from the movable's first animation, not from the WAD's: with First 40
        // and animation 43 it is 3 to 3, a single clip.
        options.Animations = AnimationChoice{{{animation - range.First, animation - range.First}}};
        PageImages pages(wad);
        file = ExportObject(wad, {ObjectKind::Movable, movable}, options, pages).Bytes;
    }
    ~RoundTrip() { FreeWad(wad); }
};

RoundTrip& Loaded() {
    static RoundTrip trip;
    return trip;
}

void Describe(benchmark::State& state, const RoundTrip& trip) {
    const TWadAnimation& x = trip.wad.Animations[std::size_t(trip.animation)];
    state.counters["movable"] = double(trip.movable);
    state.counters["animation"] = double(trip.animation);
    state.counters["keyframes"] = double(StoredKeyframeCount(x));
}

void BM_ExportOneClipOfTheLargestMovable(benchmark::State& state) {
    const RoundTrip& trip = Loaded();
    // Without the WAD both indices are still -1, so this return must come before Describe uses one
    // as a subscript.
    if (!trip.wad.Loaded) {
        state.SkipWithError("tut1.wad not found");
        return;
    }
    for (auto _ : state) {
        PageImages pages(trip.wad); // a run of the command encodes its pages afresh
        benchmark::DoNotOptimize(ExportObject(trip.wad, {ObjectKind::Movable, trip.movable}, trip.options, pages).Bytes.data());
    }
    Describe(state, trip);
}

void BM_ImportThatClipBack(benchmark::State& state) {
    const RoundTrip& trip = Loaded();
    if (!trip.wad.Loaded) {
        state.SkipWithError("tut1.wad not found");
        return;
    }
    const TWadAnimation& x = trip.wad.Animations[std::size_t(trip.animation)];
    for (auto _ : state) {
        const GltfClipFile file = ReadGltfClips(trip.file, "", 1u << 30);
        ClipImportOptions options;
        // The same rate goes to the conversion and to the replacement below.
        options.FrameRate = x.FrameRate;
        options.MaxSpan = FrameRoom(trip.wad, trip.movable, trip.animation);
        const ImportedKeyframes keyframes = ConvertClip(file, ChooseClip(file, std::nullopt), trip.wad, trip.movable, options);
        TWad copy;
        // The splice changes its WAD, so each run needs its own copy; copying and freeing it count
        // in the measured time.
        CopyWad(trip.wad, copy);
        std::vector<std::string> warnings;
        ReplaceAnimationKeyframes(copy, trip.movable, trip.animation,
                                  {keyframes.Span, options.FrameRate, keyframes.FrameSize, keyframes.Count, keyframes.Words}, warnings);
        benchmark::DoNotOptimize(copy.Frames.data());
        FreeWad(copy);
    }
    Describe(state, trip);
}

BENCHMARK(BM_ExportOneClipOfTheLargestMovable)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_ImportThatClipBack)->Unit(benchmark::kMillisecond)->MinTime(1);

} // namespace

BENCHMARK_MAIN();
