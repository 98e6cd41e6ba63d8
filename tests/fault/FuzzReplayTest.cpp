// Replays every input that ever made a fuzz target fail (fuzz/regressions/
// <target>/) through the same target bodies, built here without libFuzzer,
// and runs every body over the seed WADs and the real WADs as well.
#include "fuzz/FuzzBodies.h"
#include "support/SeedWads.h"

#include "support/FileBytes.h"
#include "support/SharedWads.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

// Names the target in test output (found by argument-dependent lookup, so global like FuzzTarget).
void PrintTo(const FuzzTarget& target, std::ostream* os);
void PrintTo(const FuzzTarget& target, std::ostream* os) { *os << target.Name; }

namespace {

class FuzzReplayTest : public ::testing::TestWithParam<FuzzTarget> {
protected:
    void ExpectPasses(const ByteVector& input, const std::string& what) {
        try {
            GetParam().Body(input);
        } catch (const std::exception& e) {
            ADD_FAILURE() << GetParam().Name << " on " << what << ": " << e.what();
        }
    }
};

TEST_P(FuzzReplayTest, RegressionInputsPass) {
    const fs::path folder = fs::path(PELLOMAR_FUZZ_REGRESSIONS) / GetParam().Name;
    if (!fs::is_directory(folder)) GTEST_SKIP() << "no regression inputs in " << folder;
    int replayed = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".md") continue;
        ExpectPasses(ReadFileBytes(entry.path()), entry.path().string());
        ++replayed;
    }
    RecordProperty("replayed", replayed);
}

TEST_P(FuzzReplayTest, SeedsOfItsOwnPass) {
    const fs::path folder = fs::path(PELLOMAR_FUZZ_REGRESSIONS).parent_path() / "seeds" / GetParam().Name;
    if (!fs::is_directory(folder)) GTEST_SKIP() << "the target has no seeds of its own in " << folder;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() != ".md") ExpectPasses(ReadFileBytes(entry.path()), entry.path().string());
}

TEST_P(FuzzReplayTest, SeedWadsPass) {
    for (const SeedWad& seed : SeedWads()) ExpectPasses(seed.Wad.Bytes(), seed.Name);
}

TEST_P(FuzzReplayTest, RealWadsPass) {
    const std::vector<std::string> paths = RealWadPaths();
    SKIP_WITHOUT_REAL_WADS(paths);
    for (const std::string& path : paths) ExpectPasses(ReadFileBytes(path), path);
}

INSTANTIATE_TEST_SUITE_P(EveryTarget, FuzzReplayTest, ::testing::ValuesIn(kFuzzTargets),
                         [](const auto& test) { return std::string(test.param.Name); });

} // namespace
