// `export --all` of tut1 (every movable and static mesh, one file each)
// against its floor in the same run: encoding each page the export uses once
// and writing the same files' bytes. The export must take at most twice the
// floor; it encodes each page once per run however many objects use it.
#include "gltf/GltfExport.h"
#include "gltf/PageImages.h"
#include "objects/ObjectFileNames.h"
#include "png/PngImage.h"
#include "support/ScratchFolder.h"
#include "wad/AtomicFile.h"
#include "wad/OutlineRepairs.h"
#include "wad/PellomarError.h"
#include "wad/Wad.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string kTut1 = std::string(PELLOMAR_SHARED_WADS) + "/tut1.wad";

struct Tut1 {
    TWad wad;
    std::vector<ObjectRef> objects;
    std::set<std::int32_t> pages;             // the pages the export encodes
    std::vector<std::vector<std::uint8_t>> files; // what it writes, for the floor
    std::size_t bytes = 0;
    Tut1() {
        InitWad(wad);
        if (!std::filesystem::exists(kTut1)) return;
        LoadWad(wad, kTut1);
        for (const WadRepair& repair : ListOutlineRepairs(wad)) ApplyRepair(wad, repair);
        objects = ObjectsOf(wad);
        PageImages images(wad);
        for (const ObjectRef& object : objects) {
            files.push_back(ExportObject(wad, object, {}, images).Bytes);
            bytes += files.back().size();
        }
        for (std::int32_t p = 0; p < images.Pages().Count(); ++p) {
            // Encoded pages are cached: asking again costs nothing, so the count tells which were used.
            const std::size_t before = images.Encoded();
            images.Png(p);
            if (images.Encoded() == before) pages.insert(p);
        }
    }
    ~Tut1() { FreeWad(wad); }
};

Tut1& Loaded() {
    static Tut1 tut1;
    return tut1;
}

void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    AtomicFileWriter writer(path);
    writer.Write(bytes.data(), bytes.size());
    writer.Commit();
}

void BM_ExportAllTut1(benchmark::State& state) {
    const Tut1& tut1 = Loaded();
    if (!tut1.wad.Loaded) {
        state.SkipWithError("tut1.wad not found");
        return;
    }
    ScratchFolder folder;
    for (auto _ : state) {
        PageImages pages(tut1.wad);
        for (const ObjectRef& object : tut1.objects) {
            const ExportedFile file = ExportObject(tut1.wad, object, {}, pages);
            Write(folder / ObjectFileName(tut1.wad, object, ".glb"), file.Bytes);
        }
        if (pages.Encoded() != tut1.pages.size()) state.SkipWithError("a page was encoded more than once");
    }
    state.counters["files"] = double(tut1.objects.size());
    state.counters["pages"] = double(tut1.pages.size());
    state.SetBytesProcessed(std::int64_t(state.iterations() * tut1.bytes));
}

void BM_FloorEncodePagesAndWriteFiles(benchmark::State& state) {
    const Tut1& tut1 = Loaded();
    if (!tut1.wad.Loaded) {
        state.SkipWithError("tut1.wad not found");
        return;
    }
    ScratchFolder folder;
    const TexturePages bitmap(tut1.wad);
    for (auto _ : state) {
        for (const std::int32_t page : tut1.pages) benchmark::DoNotOptimize(EncodePng(PageImage(bitmap, page)));
        for (std::size_t i = 0; i < tut1.files.size(); ++i)
            Write(folder / ObjectFileName(tut1.wad, tut1.objects[i], ".glb"), tut1.files[i]);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * tut1.bytes));
}

BENCHMARK(BM_ExportAllTut1)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_FloorEncodePagesAndWriteFiles)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

BENCHMARK_MAIN();
