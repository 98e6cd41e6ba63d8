// The check's contract over many WADs: the full outline fails exactly when a
// finding blocks "outline", the listed repairs are the outline's, and the
// rebuild of the outlined record refuses exactly when a finding blocks
// "rebuild". Run over the seed WADs damaged at random in the values the
// rules look at, and over the real WADs with their whole outline.
#include "fuzz/FuzzBodies.h"
#include "support/FileBytes.h"
#include "support/RandomDamage.h"
#include "support/SeedWads.h"
#include "support/SharedWads.h"

#include "support/DamagedObjectWads.h"
#include "support/ObjectWads.h"

#include "objects/ObjectMove.h"
#include "outline/OutlineStore.h"
#include "pose/BodyCheck.h"
#include "wad/WadCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>

namespace {

void ExpectContract(const std::vector<std::uint8_t>& bytes, const std::string& what) {
    try {
        CheckContract(bytes, OutlineStore::kMaxNodeLimit);
    } catch (const std::exception& e) {
        ADD_FAILURE() << what << ": " << e.what();
    }
}

TEST(CheckContract, HoldsOnDamagedSeedWads) {
    std::mt19937 random(8);
    int checked = 0, blocked = 0;
    for (int round = 0; round < 100; ++round) {
        for (const SeedWad& seed : SeedWads()) {
            WadFixture f = seed.Wad;
            DamageAtRandom(f, random);
            const std::vector<std::uint8_t> bytes = f.Bytes();
            ExpectContract(bytes, seed.Name + " round " + std::to_string(round));
            const TWad wad = f.Wad();
            for (const WadFinding& x : CheckWad(wad))
                if (x.BlocksRebuild) { ++blocked; break; }
            ++checked;
        }
    }
    RecordProperty("checked", checked);
    RecordProperty("blocked", blocked);
    // The damage reaches both sides of the contract.
    EXPECT_GT(blocked, checked / 10);
    EXPECT_LT(blocked, checked - checked / 10);
}

// One damaged reference each in the objects' fixture (DamagedObjectWads.h):
// extract refuses the objects it breaks and no other, and the check reports
// an error at the damaged field; the contract holds over the whole file.
TEST(CheckContract, NamesEveryObjectTheObjectCommandsRefuse) {
    for (const DamagedObjectCase& c : DamagedObjectCases()) {
        WadFixture f = ObjectsFixture();
        c.Damage(f);
        ExpectContract(f.Bytes(), c.Name);
        const TWad wad = f.Wad();
        const std::vector<WadFinding> findings = CheckWadAndBodies(wad);
        for (const DamagedError& at : c.Errors)
            EXPECT_TRUE(std::any_of(findings.begin(), findings.end(), [&](const WadFinding& x) {
                return x.Severity == WadSeverity::Error && x.Record == at.Record && x.Index == at.Index && x.Field == at.Field;
            })) << c.Name << ": no error at " << at.Record << " " << at.Index << " " << at.Field;
        for (const ObjectRef& object : ObjectsOf(wad)) {
            const DamagedObject as{object.Kind == ObjectKind::Movable, object.Index};
            const bool refused = std::find(c.Refused.begin(), c.Refused.end(), as) != c.Refused.end();
            MoveReport report;
            bool threw = false;
            try {
                ExtractObject(wad, object, report);
            } catch (const PellomarError&) {
                threw = true;
            }
            EXPECT_EQ(threw, refused) << c.Name << ": " << ObjectName(wad, object);
        }
    }
}

TEST(CheckContract, HoldsOnTheRealWads) {
    const std::vector<std::string> paths = RealWadPaths();
    SKIP_WITHOUT_REAL_WADS(paths);
    for (const std::string& path : paths) ExpectContract(ReadFileBytes(path), path);
}

} // namespace
