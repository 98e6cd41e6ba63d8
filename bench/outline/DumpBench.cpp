// The text dump next to its yardstick, a plain write of the same finished
// bytes from memory to a file, on tut1.wad's full outline and on a generated
// outline of two million nodes. Both write to disk and sync it, as the dump does.
#include "support/SharedWads.h"

#include "outline/OutlineBuilder.h"
#include "outline/OutlineStore.h"
#include "outline/OutlineText.h"
#include "outline/ValueFormat.h"
#include "wad/ByteSink.h"
#include "wad/Wad.h"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

// Shaped like the keyframe section of a full outline, where the bulk of a
// large outline lies: per keyframe a frame line, a bounding box and an offset
// with their values, and fifteen rotation lines at depth 5 whose angles move
// from frame to frame, so that few lines repeat.
std::unique_ptr<OutlineStore> GeneratedOutline() {
    constexpr int kAnimations = 7200;
    constexpr int kFramesPerAnimation = 10;
    constexpr int kMeshes = 15;
    static constexpr const char* kBoxLabels[] = {"X1: ", "X2: ", "Y1: ", "Y2: ", "Z1: ", "Z2: "};
    static constexpr const char* kOffsetLabels[] = {"X: ", "Y: ", "Z: "};

    auto store = std::make_unique<OutlineStore>();
    char line[128];
    auto compose = [&line](std::string_view label, std::int32_t number, std::uint8_t width, char fill) {
        std::memcpy(line, label.data(), label.size());
        return std::string_view(line, label.size() + PadNumberInto(number, width, fill, line + label.size()));
    };
    const auto root = store->AddRoot("WAD");
    for (int i = 0; i < 13; ++i) store->AddChild(root, compose("# Section: ", i, 0, ' '));
    const auto frames = store->AddChild(root, "# Frames: 4536000");
    std::uint32_t seed = 12345;
    for (int a = 0; a < kAnimations; ++a) {
        const auto animation = store->AddChild(frames, compose("Animation ", a, 2, '0'));
        std::uint16_t base[kMeshes];
        for (auto& word : base) word = static_cast<std::uint16_t>((seed = seed * 1103515245u + 12345u) >> 16);
        for (int f = 0; f < kFramesPerAnimation; ++f) {
            const auto frame = store->AddChild(animation, compose("Frame ", f, 2, '0'));
            const auto box = store->AddChild(frame, "BoundingBox");
            for (int k = 0; k < 6; ++k) store->AddChild(box, compose(kBoxLabels[k], (k % 2 ? 1 : -1) * (100 + a % 400), 0, ' '));
            const auto offset = store->AddChild(frame, "Offset");
            for (int k = 0; k < 3; ++k) store->AddChild(offset, compose(kOffsetLabels[k], f * 7 - k * 300, 0, ' '));
            const auto rotations = store->AddChild(frame, "Rotations");
            for (int m = 0; m < kMeshes; ++m) {
                const auto first = static_cast<std::uint16_t>(base[m] + f * 37 * (m % 3));
                const std::size_t head = PadNumberInto(m, 2, '0', line + 5) + 5;
                std::memcpy(line, "Mesh ", 5);
                std::memcpy(line + head, ": ", 2);
                const std::size_t value = FormatWadValueInto(11, first, static_cast<std::uint16_t>(first * 3u), line + head + 2);
                store->AddChild(rotations, std::string_view(line, head + 2 + value));
            }
        }
    }
    for (int i = 0; i < 2; ++i) store->AddChild(root, compose("# Items: ", i, 0, ' '));
    store->Seal();
    return store;
}

std::unique_ptr<OutlineStore> Tut1Outline() {
    const std::unique_ptr<TWad> wad = LoadedTut1IfPresent();
    if (!wad) return nullptr;
    auto store = std::make_unique<OutlineStore>();
    OutlineCounters counters;
    OutlinePlatform headless;
    BuildOutline(*wad, false, *store, counters, headless);
    return store;
}

struct Outline {
    std::unique_ptr<OutlineStore> store;
    std::vector<std::uint8_t> dump; // the finished bytes, for the yardstick
};

const Outline& Cached(bool generated) {
    static Outline outlines[2];
    Outline& o = outlines[generated ? 1 : 0];
    if (!o.store) {
        o.store = generated ? GeneratedOutline() : Tut1Outline();
        if (o.store) {
            MemorySink sink;
            SaveOutlineText(*o.store, sink);
            o.dump = sink.Take();
        }
    }
    return o;
}

std::string TargetPath(const char* name) { return std::string(PELLOMAR_BENCH_DATA) + "/" + name; }

void Report(benchmark::State& state, const Outline& o) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(o.dump.size()));
    state.counters["nodes"] = static_cast<double>(o.store->Count());
    state.counters["store_bytes_per_node"] =
        static_cast<double>(o.store->MemoryBytes()) / static_cast<double>(o.store->Count());
    state.counters["dump_MB"] = static_cast<double>(o.dump.size()) / 1e6;
}

bool Prepared(benchmark::State& state, const Outline& o) {
    if (o.store) return true;
    state.SkipWithError("tut1.wad not found; skipped");
    return false;
}

// The product's dump: buffered, to a temporary file, synced and renamed.
void DumpToFile(benchmark::State& state, bool generated) {
    const Outline& o = Cached(generated);
    if (!Prepared(state, o)) return;
    const std::string path = TargetPath(generated ? "generated-dump.txt" : "tut1-dump.txt");
    for (auto _ : state) SaveOutlineText(*o.store, path);
    Report(state, o);
}

// The yardstick: the finished bytes written in one go from memory, synced.
void PlainWrite(benchmark::State& state, bool generated) {
    const Outline& o = Cached(generated);
    if (!Prepared(state, o)) return;
    const std::string path = TargetPath(generated ? "generated-plain.txt" : "tut1-plain.txt");
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) throw std::runtime_error(path + ": " + std::strerror(errno));
        std::size_t done = 0;
        while (done < o.dump.size()) {
            const ssize_t n = ::write(fd, o.dump.data() + done, o.dump.size() - done);
            if (n <= 0) throw std::runtime_error(path + ": " + std::strerror(errno));
            done += static_cast<std::size_t>(n);
        }
        ::fsync(fd);
        ::close(fd);
    }
    Report(state, o);
}

// The dump alone, into a sink that keeps nothing: what the walk and the
// formatting cost without the disk.
class DiscardSink final : public ByteSink {
public:
    void Write(const void* data, std::size_t size) override {
        benchmark::DoNotOptimize(data);
        bytes += size;
    }
    std::size_t bytes = 0;
};

void DumpToMemory(benchmark::State& state, bool generated) {
    const Outline& o = Cached(generated);
    if (!Prepared(state, o)) return;
    for (auto _ : state) {
        DiscardSink sink;
        SaveOutlineText(*o.store, sink);
        benchmark::DoNotOptimize(sink.bytes);
    }
    Report(state, o);
}

BENCHMARK_CAPTURE(DumpToFile, tut1, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(PlainWrite, tut1, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(DumpToMemory, tut1, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(DumpToFile, generated, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(PlainWrite, generated, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(DumpToMemory, generated, true)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
