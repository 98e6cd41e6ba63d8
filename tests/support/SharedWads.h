#pragma once
// The real WADs: the bundled sample and the one shipped beside the project;
// tests that use them skip when they are absent.
#include "wad/Wad.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

inline std::string Tut1WadPath() { return std::string(PELLOMAR_SHARED_WADS) + "/tut1.wad"; }
inline std::string DemoWadPath() { return std::string(PELLOMAR_SAMPLES) + "/demo.wad"; }

// The real WADs that are there: the sample and tut1, each when present.
inline std::vector<std::string> RealWadPaths() {
    std::vector<std::string> paths;
    for (const std::string& path : {DemoWadPath(), Tut1WadPath()})
        if (std::filesystem::exists(path)) paths.push_back(path);
    return paths;
}

// The record a load of `path` gives.
inline TWad LoadedWad(const std::string& path) {
    TWad wad;
    InitWad(wad);
    LoadWad(wad, path);
    return wad;
}

// The record of tut1.wad, or null when it is not there (the benchmarks skip then).
inline std::unique_ptr<TWad> LoadedTut1IfPresent() {
    if (!std::filesystem::exists(Tut1WadPath())) return nullptr;
    return std::make_unique<TWad>(LoadedWad(Tut1WadPath()));
}

#define SKIP_WITHOUT_TUT1()                                                                     \
    do {                                                                                        \
        if (!std::filesystem::exists(Tut1WadPath()))                                            \
            GTEST_SKIP() << "tut1.wad not found at " << Tut1WadPath() << "; test skipped";      \
    } while (0)

// Skips the test when RealWadPaths() found neither WAD.
#define SKIP_WITHOUT_REAL_WADS(paths)                                                           \
    do {                                                                                        \
        if ((paths).empty())                                                                    \
            GTEST_SKIP() << "neither " << DemoWadPath() << " nor " << Tut1WadPath() << " found"; \
    } while (0)
