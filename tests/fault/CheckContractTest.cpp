// The check's contract over many WADs: the full outline fails exactly when a
// finding blocks "outline", the listed repairs are the outline's, and the
// rebuild of the outlined record refuses exactly when a finding blocks
// "rebuild". Run over the seed WADs damaged at random in the values the
// rules look at, and over the real WADs with their whole outline.
#include "fuzz/FuzzBodies.h"
#include "support/FileBytes.h"
#include "support/SeedWads.h"
#include "support/SharedWads.h"

#include "outline/OutlineStore.h"
#include "wad/WadCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace {

// Values at and around every limit the rules know of.
constexpr std::uint16_t kEdgeWords[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0x3FFF, 0x4000, 0x8000,
                                        0xC000, 0x7FFF, 0xFFFE, 0xFFFF};

// Damages a few values of the fixture: animation fields, state-change and
// dispatch runs, command words, mesh-tree flags and keyframe words. Counts
// stay in step with the arrays, so the result always loads.
void Damage(WadFixture& f, std::mt19937& random) {
    auto edge = [&] { return kEdgeWords[random() % std::size(kEdgeWords)]; };
    auto small = [&](int n) { return static_cast<std::uint16_t>(random() % n); };
    const int changes = 1 + int(random() % 4);
    for (int i = 0; i < changes; ++i) {
        switch (random() % 9) {
        case 0:
            if (!f.Animations.empty()) {
                TWadAnimation& a = f.Animations[random() % f.Animations.size()];
                switch (random() % 5) {
                case 0: a.FrameRate = static_cast<std::uint8_t>(small(3)); break;
                case 1: a.FrameStart = edge(); break;
                case 2: a.FrameEnd = edge(); break;
                case 3: a.FrameSize = static_cast<std::uint8_t>(edge()); break;
                default: a.FrameOffset = static_cast<std::int32_t>(random() % 64) - 8; break;
                }
            }
            break;
        case 1:
            if (!f.Animations.empty()) {
                TWadAnimation& a = f.Animations[random() % f.Animations.size()];
                a.StateChange = small(6);
                a.NumStateChanges = small(4);
            }
            break;
        case 2:
            if (!f.Animations.empty()) {
                TWadAnimation& a = f.Animations[random() % f.Animations.size()];
                a.AnimCom = small(12);
                a.NumAnimCom = small(5);
            }
            break;
        case 3:
            if (!f.StateChanges.empty()) {
                TWadStateChange& s = f.StateChanges[random() % f.StateChanges.size()];
                s.AnimDispatch = small(6);
                s.NumAnimDispatch = small(4);
            }
            break;
        case 4:
            if (!f.Commands.empty()) f.Commands[random() % f.Commands.size()] = small(9);
            else f.Commands = {small(9), small(9), small(9)};
            break;
        case 5:
            if (!f.MeshTree.empty()) f.MeshTree[4 * (random() % ((f.MeshTree.size() + 3) / 4))] = edge();
            break;
        case 6:
            if (!f.Frames.empty()) f.Frames[random() % f.Frames.size()] = edge();
            break;
        case 7:
            if (!f.Frames.empty()) f.Frames.resize(random() % f.Frames.size());
            break;
        default:
            if (!f.MeshPointers.empty() && random() % 2) f.MeshPointers.clear();
            break;
        }
    }
}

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
            Damage(f, random);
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

TEST(CheckContract, HoldsOnTheRealWads) {
    int ran = 0;
    for (const std::string& path : {DemoWadPath(), Tut1WadPath()}) {
        if (!std::filesystem::exists(path)) continue;
        ExpectContract(ReadFileBytes(path), path);
        ++ran;
    }
    if (ran == 0) GTEST_SKIP() << "neither " << DemoWadPath() << " nor " << Tut1WadPath() << " found";
}

} // namespace
