// Loading and saving next to a plain read and a plain write of the same
// bytes, on tut1.wad and on a generated WAD of about 216 MB (206 MiB). Each pair runs
// in the same process against the same file, so the ratio of their bytes/s
// is what a load or save costs over moving the bytes.
#include "wad/PellomarError.h"
#include "wad/Wad.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <utility>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string DataPath(const char* name) { return std::string(PELLOMAR_BENCH_DATA) + "/" + name; }
std::string Tut1Path() { return std::string(PELLOMAR_SHARED_WADS) + "/tut1.wad"; }

// Well-formed animation data (each animation owns ten keyframes of ten words)
// around large opaque sections, as real WADs are mostly textures and meshes.
TWad GeneratedWad() {
    constexpr std::int32_t kAnimations = 200'000;
    constexpr std::int32_t kFrameSize = 10;
    constexpr std::int32_t kKeyframes = 10;
    TWad w;
    w.Loaded = true;
    w.Version = 129;
    w.TextureCount = 4096;
    w.Textures.assign(4096, TWadTexture{{1, 2, 3, 4, 5, 6, 7, 8}});
    w.TextureSize = 104 << 20;
    w.TextureBitmap = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(w.TextureSize));
    for (std::int32_t i = 0; i < w.TextureSize; ++i) w.TextureBitmap[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 31);
    w.MeshPointerCount = 1 << 20;
    w.MeshPointers.resize(1 << 20);
    for (std::int32_t i = 0; i < w.MeshPointerCount; ++i) w.MeshPointers[static_cast<std::size_t>(i)] = i * 48;
    w.MeshWordCount = 24 << 20;
    w.MeshData.assign(static_cast<std::size_t>(w.MeshWordCount) * 2, 0x5A);
    w.AnimationCount = kAnimations;
    w.StateChangeCount = kAnimations;
    w.DispatchCount = kAnimations;
    w.CommandCount = 4 * kAnimations;
    w.FrameWordCount = kAnimations * kFrameSize * kKeyframes;
    w.Frames.assign(static_cast<std::size_t>(w.FrameWordCount), 0x4000);
    for (std::int32_t i = 0; i < kAnimations; ++i) {
        TWadAnimation a{};
        a.FrameOffset = i * kFrameSize * kKeyframes * 2;
        a.FrameRate = 1;
        a.FrameSize = static_cast<std::uint8_t>(kFrameSize);
        a.FrameEnd = kKeyframes - 1;
        a.NumStateChanges = 1;
        a.StateChange = static_cast<std::uint16_t>(i);
        a.NumAnimCom = 1;
        a.AnimCom = static_cast<std::uint16_t>(4 * i);
        w.Animations.push_back(a);
        w.StateChanges.push_back(TWadStateChange{1, 1, static_cast<std::uint16_t>(i)});
        w.Dispatches.push_back(TWadDispatch{0, 9, static_cast<std::uint16_t>(i), 0});
        w.Commands.insert(w.Commands.end(), {1, 0, 0, 0});
    }
    w.MeshTreeCount = 4 * 1000;
    w.MeshTree.assign(4 * 1000, 0);
    w.MovableCount = 1;
    w.Movables.push_back(TWadMovable{0, 1000, 0, 0, 0, 0});
    return w;
}

std::uint64_t FileSize(const std::string& path) { return std::filesystem::file_size(path); }

// Written once; later runs reuse it.
const std::string& GeneratedWadPath() {
    static const std::string path = [] {
        const std::string p = DataPath("generated-216mb.wad");
        if (!std::filesystem::exists(p)) SaveWad(GeneratedWad(), p);
        return p;
    }();
    return path;
}

const TWad& LoadedOnce(const std::string& path) {
    static std::map<std::string, TWad> loaded;
    auto [it, fresh] = loaded.try_emplace(path);
    if (fresh) LoadWad(it->second, path);
    return it->second;
}

void Fail(benchmark::State& state, const std::string& what) { state.SkipWithError(what.c_str()); }

void PlainRead(benchmark::State& state, const std::string& path) {
    const std::uint64_t size = FileSize(path);
    for (auto _ : state) {
        // A fresh block per run, as the loader allocates per load; not zeroed,
        // so this is the bare cost of moving the bytes.
        const auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(size);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        std::uint64_t done = 0;
        while (fd >= 0 && done < size) {
            const ssize_t n = ::read(fd, bytes.get() + done, size - done);
            if (n <= 0) break;
            done += static_cast<std::uint64_t>(n);
        }
        if (fd >= 0) ::close(fd);
        if (done != size) return Fail(state, "cannot read " + path);
        benchmark::DoNotOptimize(bytes.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void Load(benchmark::State& state, const std::string& path) {
    const std::uint64_t size = FileSize(path);
    for (auto _ : state) {
        TWad wad;
        LoadWad(wad, path);
        benchmark::DoNotOptimize(wad.Frames.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

// Same durability as a save: the bytes reach the disk before it ends.
void PlainWrite(benchmark::State& state, const std::string& path) {
    const std::uint64_t size = FileSize(path);
    std::vector<std::uint8_t> bytes(size, 0x5A);
    const std::string target = DataPath("plain-write-target.wad");
    for (auto _ : state) {
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        std::uint64_t done = 0;
        while (fd >= 0 && done < size) {
            const ssize_t n = ::write(fd, bytes.data() + done, size - done);
            if (n <= 0) break;
            done += static_cast<std::uint64_t>(n);
        }
        const bool synced = fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0) ::close(fd);
        if (done != size || !synced) return Fail(state, "cannot write " + target);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void Save(benchmark::State& state, const std::string& path) {
    const TWad& wad = LoadedOnce(path);
    const std::string target = DataPath("save-target.wad");
    for (auto _ : state) SaveWad(wad, target);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FileSize(path)));
}

using Run = void (*)(benchmark::State&, const std::string&);

void Register(const std::string& input, const std::string& (*path)(), double minSeconds) {
    const std::pair<const char*, Run> runs[] = {
        {"PlainRead", PlainRead}, {"LoadWad", Load}, {"PlainWrite", PlainWrite}, {"SaveWad", Save}};
    for (const auto& [name, run] : runs)
        benchmark::RegisterBenchmark((std::string(name) + "/" + input).c_str(),
                                     [run = run, path](benchmark::State& s) {
                                         try {
                                             run(s, path());
                                         } catch (const PellomarError& e) {
                                             s.SkipWithError(e.what());
                                         }
                                     })
            ->UseRealTime()
            ->MinTime(minSeconds)
            ->Unit(benchmark::kMillisecond);
}

const std::string& Tut1PathOnce() {
    static const std::string path = Tut1Path();
    return path;
}

// tut1.wad is not part of the project; its group is left out when it is absent.
const bool registered = [] {
    if (std::filesystem::exists(Tut1Path()))
        Register("tut1", Tut1PathOnce, 0.5);
    else
        std::fprintf(stderr, "tut1.wad not found at %s; its benchmarks are skipped\n", Tut1Path().c_str());
    Register("generated", GeneratedWadPath, 3.0);
    return true;
}();

} // namespace
