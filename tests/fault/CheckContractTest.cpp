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

// One damaged reference each in the objects' fixture: extract refuses the
// objects it breaks and no other, and the check reports an error at the
// damaged field; the contract holds over the whole file.
TEST(CheckContract, NamesEveryObjectTheObjectCommandsRefuse) {
    struct At {
        std::string record;
        std::int64_t index;
        std::string field;
    };
    struct Case {
        const char* name;
        std::function<void(WadFixture&)> damage;
        std::vector<ObjectRef> refused;
        std::vector<At> errors; // at least these
    };
    const ObjectRef movable0{ObjectKind::Movable, 0}, movable1{ObjectKind::Movable, 1}, static0{ObjectKind::Static, 0};
    const std::vector<Case> cases = {
        {"MeshesPastThePointers", [](WadFixture& f) { f.Movables[1].StartMesh = 4; }, {movable1},
         {{"Movable", 1, "StartMesh"}}},
        {"NoMeshes", [](WadFixture& f) { f.Movables[1].NumMeshes = 0; }, {movable1}, {{"Movable", 1, "NumMeshes"}}},
        {"MeshTreePastItsEnd", [](WadFixture& f) { f.Movables[0].MeshTree = 2; }, {movable0}, {{"Movable", 0, "MeshTree"}}},
        {"StaticMeshPastThePointers", [](WadFixture& f) { f.StaticMeshes[0].Mesh = 4; }, {static0},
         {{"StaticMesh", 0, "Mesh"}}},
        // The Animation decides movable 0's end and movable 1's start.
        {"AnimationPastTheTable", [](WadFixture& f) { f.Movables[1].Animation = 3; }, {movable0, movable1},
         {{"Movable", 1, "Animation"}}},
        {"NegativeAnimationOnALaterMovable", [](WadFixture& f) { f.Movables[1].Animation = -45; }, {movable0, movable1},
         {{"Movable", 1, "Animation"}}},
        {"AnimationNotAfterTheEarlierOnes", [](WadFixture& f) { f.Movables[1].Animation = 0; }, {movable0, movable1},
         {{"Movable", 1, "Animation"}}},
        {"MeshPointerOutsideMeshData", [](WadFixture& f) { f.MeshPointers[2] = 100000; }, {movable1},
         {{"MeshPointer", 2, ""}, {"Movable", 1, "StartMesh"}}},
        {"MeshThatDoesNotDecode", [](WadFixture& f) { f.MeshPointers[3] = std::int32_t(f.MeshData.size()) - 4; }, {static0},
         {{"MeshPointer", 3, ""}, {"StaticMesh", 0, "Mesh"}}},
        {"EntryOnAPagePastTheBitmap", [](WadFixture& f) { f.Textures[4].Bytes[2] = 9; }, {movable0, static0},
         {{"Texture", 4, "Page"}, {"Movable", 0, "StartMesh"}, {"StaticMesh", 0, "Mesh"}}},
        {"KeyframesStartPastTheFrames",
         [](WadFixture& f) { f.Animations[2].FrameOffset = std::int32_t(2 * f.Frames.size() + 20); }, {movable1},
         {{"Animation", 2, "FrameOffset"}}},
        {"StateChangesPastTheirEnd", [](WadFixture& f) { f.Animations[0].NumStateChanges = 3; }, {movable0},
         {{"Animation", 0, "StateChange"}}},
    };
    for (const Case& c : cases) {
        WadFixture f = ObjectsFixture();
        c.damage(f);
        ExpectContract(f.Bytes(), c.name);
        const TWad wad = f.Wad();
        const std::vector<WadFinding> findings = CheckWadAndBodies(wad);
        for (const At& at : c.errors)
            EXPECT_TRUE(std::any_of(findings.begin(), findings.end(), [&](const WadFinding& x) {
                return x.Severity == WadSeverity::Error && x.Record == at.record && x.Index == at.index && x.Field == at.field;
            })) << c.name << ": no error at " << at.record << " " << at.index << " " << at.field;
        for (const ObjectRef& object : ObjectsOf(wad)) {
            const bool refused = std::find(c.refused.begin(), c.refused.end(), object) != c.refused.end();
            MoveReport report;
            bool threw = false;
            try {
                ExtractObject(wad, object, report);
            } catch (const PellomarError&) {
                threw = true;
            }
            EXPECT_EQ(threw, refused) << c.name << ": " << ObjectName(wad, object);
        }
    }
}

TEST(CheckContract, HoldsOnTheRealWads) {
    const std::vector<std::string> paths = RealWadPaths();
    SKIP_WITHOUT_REAL_WADS(paths);
    for (const std::string& path : paths) ExpectContract(ReadFileBytes(path), path);
}

} // namespace
