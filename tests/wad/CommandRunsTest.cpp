// The jump-pointer walk over every animation's commands against the plain
// walk it replaces, command by command, on random command sections: short
// and long runs, shared and merging runs, unknown opcodes, commands that
// start at or run past the end, and counts far beyond what a run holds.
#include "wad/CommandRuns.h"
#include "wad/Keyframes.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

CommandRun PlainWalk(const std::vector<std::uint16_t>& commands, const TWadAnimation& a) {
    const auto n = static_cast<std::int64_t>(commands.size());
    std::int64_t word = a.AnimCom;
    for (std::int64_t c = 0; c < a.NumAnimCom; ++c) {
        if (word >= n) return {CommandRunEnd::StartsPastEnd, word - a.AnimCom, c, word};
        const std::int64_t length = AnimCommandLength(commands[static_cast<std::size_t>(word)]);
        if (length == 0) return {CommandRunEnd::UnknownOpcode, word - a.AnimCom, c, word};
        if (word + length > n) return {CommandRunEnd::EndsPastEnd, word - a.AnimCom, c, word};
        word += length;
    }
    return {CommandRunEnd::Whole, word - a.AnimCom, 0, 0};
}

TEST(WalkCommandRuns, AgreesWithThePlainWalkOnRandomSections) {
    std::mt19937 random(2026);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    int animationsChecked = 0;
    for (int draw = 0; draw < 400; ++draw) {
        // Mostly opcodes with a length (1 to 6), some without (0, 7 and up),
        // and argument words that are opcodes too, so runs start anywhere.
        std::vector<std::uint16_t> commands(static_cast<std::size_t>(pick(0, draw % 4 == 0 ? 3 : 300)));
        const int unknownEvery = pick(5, 200);
        for (std::uint16_t& w : commands)
            w = static_cast<std::uint16_t>(pick(0, unknownEvery) == 0 ? pick(7, 65535) * (pick(0, 1)) : pick(1, 6));
        std::vector<TWadAnimation> animations(static_cast<std::size_t>(pick(1, 60)));
        for (TWadAnimation& a : animations) {
            a = TWadAnimation{};
            a.AnimCom = static_cast<std::uint16_t>(pick(0, static_cast<int>(commands.size()) + 3));
            const int kind = pick(0, 9);
            a.NumAnimCom = static_cast<std::uint16_t>(kind == 0 ? 65535 : kind == 1 ? 0 : pick(1, kind * 20));
        }
        const std::vector<CommandRun> runs = WalkCommandRuns(commands, animations);
        ASSERT_EQ(runs.size(), animations.size());
        for (std::size_t i = 0; i < animations.size(); ++i) {
            const CommandRun expected = PlainWalk(commands, animations[i]);
            const CommandRun& got = runs[i];
            ASSERT_EQ(got.End, expected.End) << "draw " << draw << " animation " << i;
            ASSERT_EQ(got.Words, expected.Words) << "draw " << draw << " animation " << i;
            ASSERT_EQ(got.Command, expected.Command) << "draw " << draw << " animation " << i;
            ASSERT_EQ(got.At, expected.At) << "draw " << draw << " animation " << i;
            ++animationsChecked;
        }
    }
    EXPECT_GT(animationsChecked, 10000);
}

} // namespace
