// The check's contract at the command line: `rebuild --force` fails exactly
// when `check --json` lists a finding whose "blocks" holds "rebuild", and
// `dump` fails exactly when one holds "outline". Over damaged seed WADs, the
// sample and tut1.
#include "CliRun.h"

#include "support/DamagedObjectWads.h"
#include "support/FileBytes.h"
#include "support/ObjectWads.h"
#include "support/RandomDamage.h"
#include "support/ScratchFolder.h"
#include "support/SeedWads.h"
#include "support/SharedWads.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The object commands at the command line over the damaged objects' table:
// `extract` and `export` refuse an object only where `check --json` lists an
// error at the damaged field, and `extract` refuses exactly the broken ones.
TEST(CheckContractCli, ObjectCommandsRefuseOnlyWhatCheckReports) {
    ScratchFolder folder;
    for (const DamagedObjectCase& c : DamagedObjectCases()) {
        WadFixture f = ObjectsFixture();
        c.Damage(f);
        const std::string path = folder / (std::string(c.Name) + ".wad");
        WriteFileBytes(path, f.Bytes());
        const CliRun check = Cli({"check", "--json", path});
        for (const DamagedError& at : c.Errors) {
            const std::string error = "{\"severity\":\"error\",\"record\":\"" + at.Record + "\",\"index\":" +
                                      std::to_string(at.Index) + ",\"field\":\"" + at.Field + "\"";
            EXPECT_NE(check.out.find(error), std::string::npos) << c.Name << ": " << error << "\n" << check.out;
        }
        const bool anyError = check.out.find("\"severity\":\"error\"") != std::string::npos;
        for (const DamagedObject object : {DamagedObject{true, 0}, DamagedObject{true, 1}, DamagedObject{false, 0}}) {
            const std::string kind = object.Movable ? "--movable" : "--static", index = std::to_string(object.Index);
            const bool refused = std::find(c.Refused.begin(), c.Refused.end(), object) != c.Refused.end();
            const CliRun extract = Cli({"extract", path, kind, index, "-o", folder / "x.wad"});
            EXPECT_EQ(extract.exit != 0, refused) << c.Name << " " << kind << " " << index << ": " << extract.err;
            const CliRun exported = Cli({"export", path, kind, index, "-o", folder / "x.glb"});
            if (exported.exit != 0) {
                EXPECT_TRUE(anyError) << c.Name << " " << kind << " " << index << ": " << exported.err;
            }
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
