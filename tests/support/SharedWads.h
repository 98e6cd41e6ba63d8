#pragma once
// The real WAD shipped beside the project; tests that use it skip when it is absent.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

inline std::string Tut1WadPath() { return std::string(PELLOMAR_SHARED_WADS) + "/tut1.wad"; }
inline std::string DemoWadPath() { return std::string(PELLOMAR_SAMPLES) + "/demo.wad"; }

#define SKIP_WITHOUT_TUT1()                                                                     \
    do {                                                                                        \
        if (!std::filesystem::exists(Tut1WadPath()))                                            \
            GTEST_SKIP() << "tut1.wad not found at " << Tut1WadPath() << "; test skipped";      \
    } while (0)
