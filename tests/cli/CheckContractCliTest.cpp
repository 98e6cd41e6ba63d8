// The check's contract at the command line: `rebuild --force` fails exactly
// when `check --json` lists a finding whose "blocks" holds "rebuild", and
// `dump` fails exactly when one holds "outline". Over damaged seed WADs, the
// sample and tut1.
#include "CliRun.h"

#include "support/FileBytes.h"
#include "support/RandomDamage.h"
#include "support/ScratchFolder.h"
#include "support/SeedWads.h"
#include "support/SharedWads.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

namespace {

void ExpectCommandsDoWhatCheckSays(const std::string& path, const ScratchFolder& out) {
    const CliRun check = Cli({"check", "--json", path});
    ASSERT_NE(check.exit, 1) << path << ": " << check.err;
    const bool blocksRebuild = check.out.find("\"rebuild\"]") != std::string::npos;
    const bool blocksOutline = check.out.find("[\"outline\"") != std::string::npos;
    const CliRun dump = Cli({"dump", path, "-o", out / "dump.txt"});
    EXPECT_EQ(dump.exit != 0, blocksOutline) << path << ": " << dump.err << "\n" << check.out;
    const CliRun rebuild = Cli({"rebuild", "--force", path, "-o", out / "rebuilt.wad"});
    EXPECT_EQ(rebuild.exit != 0, blocksRebuild) << path << ": " << rebuild.err << "\n" << check.out;
}

TEST(CheckContractCli, HoldsOnDamagedSeedWads) {
    ScratchFolder folder;
    std::mt19937 random(9);
    for (int round = 0; round < 8; ++round) {
        for (const SeedWad& seed : SeedWads()) {
            WadFixture f = seed.Wad;
            DamageAtRandom(f, random);
            const std::string path = folder / seed.Name;
            WriteFileBytes(path, f.Bytes());
            ExpectCommandsDoWhatCheckSays(path, folder);
        }
    }
}

TEST(CheckContractCli, HoldsOnTheRealWads) {
    const std::vector<std::string> paths = RealWadPaths();
    SKIP_WITHOUT_REAL_WADS(paths);
    ScratchFolder folder;
    for (const std::string& path : paths) ExpectCommandsDoWhatCheckSays(path, folder);
}

} // namespace
