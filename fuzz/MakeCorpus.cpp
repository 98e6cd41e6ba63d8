// Writes the generated seed WADs for the fuzz targets into the folder named
// on the command line.
#include "support/SeedWads.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz-make-corpus <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    // A failure here is left unreported on purpose of flow: the first file then fails to open, and
    // the check after writing names it and ends with 1.
    std::filesystem::create_directories(folder, error);
    for (const SeedWad& seed : SeedWads()) {
        const std::vector<std::uint8_t> bytes = seed.Wad.Bytes();
        const std::filesystem::path file = folder / seed.Name;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing before the check matters: buffered bytes may reach the disk only now, so a full
        // disk shows up in the stream state here and not after write().
        out.close();
        if (!out) {
            std::fprintf(stderr, "%s: cannot write\n", file.string().c_str());
            return 1;
        }
    }
    return 0;
}
