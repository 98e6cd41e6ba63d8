/*
 * Feeds RebuildWad WADs that it must refuse, and checks that the PellomarError names the cause and
 * that the record is left as it was. A table pairs a builder for each damaged WAD with fragments
 * of the expected message; one parameterized test builds each WAD twice, rebuilds the first and
 * compares it with the second. Two further tests stand at the edge of refusal: one holds the
 * largest offsets that still fit, the other runs out of memory in a child process.
 */
#include "RebuildCompare.h"

#include "wad/PellomarError.h"
#include "wad/Wad.h"

#include "support/AddressSanitizer.h"
#include "support/WadFixture.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h> // the address-space limit of the out-of-memory test
#endif

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

WadFixture OneMesh() {
    WadFixture f;
    f.MeshPointers = {0};
    f.Frames = NumberedWords(20);
    return f;
}

// 65535 state changes, dispatches or command words placed before the last
// animation or state change, so the next offset is the first that 16 bits miss.
constexpr std::uint16_t kFullRun = 65535;

struct RefusalCase {
    const char* Name;
    // A builder, not a record, because the test needs two equal, independent WADs: one to rebuild
    // and one to compare with.
    std::function<TWad()> Make;
    std::vector<std::string> MessageParts;
};

const std::vector<RefusalCase>& RefusalCases() {
    static const std::vector<RefusalCase> cases = {
        {"StateChangeRunPastItsSection",
         [] {
             WadFixture f = OneMesh();
             f.Animations = {Anim().States(0, 1), Anim().States(1, 2)};
             f.StateChanges = {StateChangeRec(1, 0, 0), StateChangeRec(2, 0, 0)};
             return f.Wad();
         },
         {"Animation 1", "StateChange 1 with NumStateChanges 2", "StateChanges (StateChangeCount 2)"}},
        {"DispatchRunPastItsSection",
         [] {
             WadFixture f = OneMesh();
             f.Animations = {Anim().States(0, 2)};
             f.StateChanges = {StateChangeRec(1, 0, 1), StateChangeRec(2, 1, 1)};
             f.Dispatches = {DispatchRec(1)};
             return f.Wad();
         },
         {"StateChange 1", "AnimDispatch 1 with NumAnimDispatch 1", "Dispatches (DispatchCount 1)"}},
        {"CommandRunPastItsSection",
         [] {
             WadFixture f = OneMesh();
             f.Animations = {Anim().Commands(0, 2)};
             f.Commands = {3};
             return f.Wad();
         },
         {"Animation 0", "command 1 of 2", "word 1", "Commands (CommandCount 1)"}},
        {"CommandRunStartingPastItsSection",
         [] {
             WadFixture f = OneMesh();
             f.Animations = {Anim().Commands(5, 1)};
             f.Commands = {3, 3};
             return f.Wad();
         },
         {"Animation 0", "word 5", "Commands"}},
        {"CommandEndingPastItsSection",
         [] {
             WadFixture f = OneMesh();
             f.Animations = {Anim().Commands(0, 2)};
             // Opcode 3 is one word long, so the second command starts at word 1; opcode 1 takes
             // four words, 1 to 4, and the section ends after word 3.
             f.Commands = {3, 1, 9, 9};
             return f.Wad();
         },
         {"Animation 0", "opcode 1 (command 1 of 2, 4 words)", "ends past the end of Commands"}},
        {"NegativeFrameOffsetWithoutKeyframes",
         [] {
             WadFixture f = OneMesh();
             // FrameStart above FrameEnd gives animation 1 no keyframes, so nothing would be read,
             // yet its negative offset is still refused.
             f.Animations = {Anim().Size(0).Frames(1, 1), Anim().Offset(-2).Size(0).Frames(3, 1).Rate(1)};
             return f.Wad();
         },
         {"Animation 1", "FrameOffset -2 is below 0", "Frames"}},
        {"NegativeFrameOffsetThatHalvesToZero",
         [] {
             WadFixture f = OneMesh();
             // In C++ -1 / 2 is 0, so a check made after halving the byte offset to a word index
             // would miss this one.
             f.Animations = {Anim().Offset(-1).Size(2).Frames(0, 0)};
             return f.Wad();
         },
         {"Animation 0", "FrameOffset -1"}},
        {"ZeroFrameRate",
         [] {
             WadFixture f = OneMesh();
             // Equal start and end mean one keyframe whatever the rate, so animation 0 passes;
             // animation 1 spans frames 2 to 5 and has no defined count at rate 0.
             f.Animations = {Anim().Size(1).Frames(4, 4), Anim().Size(1).Frames(2, 5).Rate(0)};
             return f.Wad();
         },
         {"Animation 1", "FrameRate 0", "FrameStart 2", "FrameEnd 5"}},
        {"NoMeshPointer",
         [] {
             WadFixture f = OneMesh();
             // The mesh tree holds (MeshPointerCount - 1) * 4 words, which would be -4 here.
             f.MeshPointers.clear();
             f.MeshTree = {0, 1, 2, 3};
             return f.Wad();
         },
         {"range check error", "MeshPointerCount 0"}},
        {"StateChangeOffsetBeyond16Bits",
         [] {
             WadFixture f = OneMesh();
             // Each offset in the input fits. Re-packing gives every animation its own copy of
             // shared state changes, so animation 1 starts at 65535 and animation 2 at 65535 + 1 =
             // 65536.
             f.StateChanges.assign(kFullRun, StateChangeRec(1, 0, 0));
             // Even an empty run needs its offset stored.
             f.Animations = {Anim().States(0, kFullRun), Anim().States(0, 1), Anim().States(0, 0)};
             return f.Wad();
         },
         {"Animation 2", "StateChange 65536", "16-bit"}},
        {"DispatchOffsetBeyond16Bits",
         [] {
             WadFixture f = OneMesh();
             f.Dispatches.assign(kFullRun, DispatchRec(1));
             // Re-packed, the second record starts at dispatch 65535 and the third at 65536,
             // although it owns none.
             f.StateChanges = {StateChangeRec(1, 0, kFullRun), StateChangeRec(2, 0, 1), StateChangeRec(3, 0, 0)};
             f.Animations = {Anim().States(0, 3)};
             return f.Wad();
         },
         {"StateChange 2", "AnimDispatch 65536", "re-packed for Animation 0"}},
        {"CommandOffsetBeyond16Bits",
         [] {
             WadFixture f = OneMesh();
             f.Commands.assign(kFullRun, 3);
             f.Animations = {Anim().Commands(0, kFullRun), Anim().Commands(0, 1), Anim().Commands(0, 0)};
             return f.Wad();
         },
         {"Animation 2", "AnimCom 65536", "16-bit"}},
        {"KeyframeTotalBeyondFrameOffset",
         [] {
             // 65 x 65537 keyframes of 255 words: more words than a byte offset in 31 bits reaches.
             WadFixture f = OneMesh();
             // Each animation needs 65537 * 255 * 2 = 33423870 bytes. Animation 64 would start at
             // 2139127680, which still fits, but end at 2172551550, past 2147483647, so the end
             // counts too.
             f.Animations.assign(65, Anim().Size(255).Frames(0, 65535).Rate(1));
             return f.Wad();
         },
         {"Animation 64", "FrameOffset", "after re-packing"}},
    };
    return cases;
}

class RebuildRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RebuildRefusal, NamesTheCauseAndLeavesTheWadUnchanged) {
    TWad wad = GetParam().Make();
    const TWad before = GetParam().Make();
    try {
        RebuildWad(wad);
        // FAIL returns at once, so the comparison below runs only after a refusal.
        FAIL() << "the rebuild was not refused";
    } catch (const PellomarError& e) {
        const std::string message = e.what();
        for (const std::string& part : GetParam().MessageParts)
            EXPECT_NE(message.find(part), std::string::npos) << "'" << part << "' missing from: " << message;
    }
    ExpectSameWad(before, wad);
}

INSTANTIATE_TEST_SUITE_P(Refusals, RebuildRefusal, ::testing::ValuesIn(RefusalCases()),
                         [](const auto& test) { return std::string(test.param.Name); });

// The limits are inclusive, and damage that no animation reaches is dropped rather than refused.
TEST(RebuildLimits, AcceptsTheLargestOffsetsAndUnreachedDamage) {
    WadFixture f = OneMesh();
    f.StateChanges.assign(kFullRun, StateChangeRec(1, 0, 0));
    f.StateChanges.push_back(StateChangeRec(2, 900, 3)); // dispatches far past the end, never reached
    f.Commands.assign(kFullRun, 3);
    f.Commands.push_back(1); // a command cut off by the end, never reached
    // Re-packed, the empty runs of animation 1 start right after 65535 entries, at the highest
    // offset that 16 bits hold.
    f.Animations = {Anim().States(0, kFullRun).Commands(0, kFullRun).Size(0),
                    Anim().States(0, 0).Commands(0, 0)};
    TWad wad = f.Wad();
    ASSERT_NO_THROW(RebuildWad(wad));
    EXPECT_EQ(wad.Animations[1].StateChange, kFullRun);
    EXPECT_EQ(wad.Animations[1].AnimCom, kFullRun);
    EXPECT_EQ(wad.StateChangeCount, kFullRun);
    EXPECT_EQ(wad.DispatchCount, 0);
}

// An address-space limit is a POSIX notion; Windows has no setrlimit.
#ifndef _WIN32
// Exits 0 when the rebuild fails with "Out of memory" and leaves the WAD as it was.
[[noreturn]] void RebuildWithinOneGigabyte(const WadFixture& f) {
    const rlimit limit{1ull << 30, 1ull << 30};
    setrlimit(RLIMIT_AS, &limit);
    TWad wad = f.Wad();
    try {
        RebuildWad(wad);
    } catch (const PellomarError& e) {
        const bool unchanged = wad.FrameWordCount == 20 && wad.Frames.size() == 20;
        // Exit code 2 means a wrong message or a changed record, 3 that the rebuild went through;
        // the death test accepts only 0.
        std::exit(std::string(e.what()) == "Out of memory" && unchanged ? 0 : 2);
    }
    std::exit(3);
}

TEST(RebuildLimitsDeathTest, AResultTooLargeForMemoryIsOutOfMemory) {
    // AddressSanitizer reserves far more address space than the limit allows.
    SKIP_UNDER_ADDRESS_SANITIZER();
    // 64 x 65537 keyframes of 255 words: 2.1 GB of keyframes, within the
    // offset limit, but more than the 1 GB the child process may map.
    WadFixture f = OneMesh();
    f.Animations.assign(64, Anim().Size(255).Frames(0, 65535).Rate(1));
    // The threadsafe style starts the test binary anew for the child, so the limit does not reach
    // the process that runs the other tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RebuildWithinOneGigabyte(f), ::testing::ExitedWithCode(0), "");
}

#endif // _WIN32

} // namespace
