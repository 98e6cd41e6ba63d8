// Writes the seed WADs for the fuzz targets into the folder named first on
// the command line: the generated ones, and for every WAD named after it the
// objects it holds, each extracted into a WAD of its own whose bitmap is cut
// small (see ObjectSeed), as long as the seed stays within kSeedBytes.
#include "objects/ObjectMove.h"
#include "support/SeedWads.h"
#include "wad/ByteSink.h"
#include "wad/PellomarError.h"
#include "wad/Wad.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

// The fuzz targets' input limit (scripts/fuzz.sh's -max_len).
constexpr std::size_t kSeedBytes = 64 * 1024;

bool WriteFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) std::fprintf(stderr, "%s: cannot write\n", file.string().c_str());
    return bool(out);
}

// One object of a real WAD as a seed. A real object's texture pages alone
// (192 KiB each) outgrow any input a fuzzer mutates well, and the texels are
// what matters least: every texture entry is moved to the top of page 0 and
// the bitmap keeps only as many rows as the tallest entry needs. Meshes,
// rig, animations and keyframes stay as the object holds them.
std::optional<std::vector<std::uint8_t>> ObjectSeed(const TWad& source, ObjectRef object) {
    MoveReport report;
    TWad seed = ExtractObject(source, object, report);
    std::int32_t rows = 1;
    for (TWadTexture& entry : seed.Textures) {
        entry.Bytes[1] = 0; // y
        entry.Bytes[2] = entry.Bytes[3] = 0; // page
        rows = std::max(rows, std::int32_t(entry.Bytes[7]) + 1);
    }
    if (seed.TextureSize > 0) {
        const std::int32_t size = std::min(seed.TextureSize, rows * 768);
        auto bitmap = std::make_unique<std::uint8_t[]>(std::size_t(size));
        std::memcpy(bitmap.get(), seed.TextureBitmap.get(), std::size_t(size));
        seed.TextureBitmap = std::move(bitmap);
        seed.TextureSize = size;
    }
    MemorySink sink;
    SaveWad(seed, sink);
    std::vector<std::uint8_t> bytes = sink.Take();
    if (bytes.size() > kSeedBytes) return std::nullopt;
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz-make-corpus <folder> [WAD...]\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const SeedWad& seed : SeedWads())
        if (!WriteFile(folder / seed.Name, seed.Wad.Bytes())) return 1;
    for (int i = 2; i < argc; ++i) {
        const std::string path = argv[i];
        TWad wad;
        try {
            if (!LoadWad(wad, path)) throw PellomarError("not a WAD it can read");
            const std::string stem = std::filesystem::path(path).stem().string();
            int written = 0;
            for (const ObjectRef& object : ObjectsOf(wad)) {
                std::optional<std::vector<std::uint8_t>> bytes;
                try {
                    bytes = ObjectSeed(wad, object);
                } catch (const PellomarError&) {
                    continue; // a damaged object makes no seed; the others still do
                }
                if (!bytes) continue;
                const std::string name = stem + (object.Kind == ObjectKind::Movable ? "-movable-" : "-static-") +
                                         std::to_string(object.Index) + ".wad";
                if (!WriteFile(folder / name, *bytes)) return 1;
                ++written;
            }
            std::fprintf(stderr, "%s: %d objects as seeds\n", path.c_str(), written);
        } catch (const PellomarError& e) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), e.what());
            return 1;
        }
    }
    return 0;
}
