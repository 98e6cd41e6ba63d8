#include "wad/RotationEntry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each entry's form, words and fields, and its angle as the outline's text
// (90/256 degrees a unit) and as the game (in turns) read it.
TEST(RotationEntry, TakesBothFormsApartAndReadsThemTwoWays) {
    struct Case {
        std::uint16_t First, Second;
        RotationAxis Axis;
        std::int64_t Words;
        std::uint32_t OutlineField; // single axis: bits 13..2
        double GameTurns;           // single axis: bits 11..0 in 1/4096 turn
    };
    const Case cases[] = {
        {0x4000, 0x1234, RotationAxis::X, 1, 0, 0.0},            // the second word is not part of it
        {0x4400, 0, RotationAxis::X, 1, 256, 1024 / 4096.0},     // a quarter turn both ways
        {0x4401, 0, RotationAxis::X, 1, 256, 1025 / 4096.0},     // the lowest bits: the game's, not the text's
        {0x8800, 0, RotationAxis::Y, 1, 512, 2048 / 4096.0},
        {0xCC00, 0, RotationAxis::Z, 1, 768, 3072 / 4096.0},
        {0x7FFC, 0, RotationAxis::X, 1, 4095, 4092 / 4096.0},    // bits 13 and 12: past a full turn in the text only
    };
    for (const Case& c : cases) {
        const RotationEntry e = TakeRotationEntry(c.First, c.Second);
        EXPECT_EQ(e.Axis, c.Axis) << std::hex << c.First;
        EXPECT_EQ(e.Words(), c.Words) << std::hex << c.First;
        EXPECT_EQ(e.Second, 0) << std::hex << c.First;
        EXPECT_EQ(OutlineSingleAxisField(e), c.OutlineField) << std::hex << c.First;
        EXPECT_DOUBLE_EQ(GameSingleAxisTurns(e), c.GameTurns) << std::hex << c.First;
    }
    // Three axes: X = 256, Y = 260, Z = 16 in 0x1004 0x1010; the same angle both ways.
    const RotationEntry e = TakeRotationEntry(0x1004, 0x1010);
    EXPECT_EQ(e.Axis, RotationAxis::All);
    EXPECT_EQ(e.Words(), 2);
    EXPECT_EQ(e.XField(), 256u);
    EXPECT_EQ(e.YField(), 260u);
    EXPECT_EQ(e.ZField(), 16u);
    EXPECT_DOUBLE_EQ(GameFieldTurns(e.XField()), 0.25);
    EXPECT_EQ(TakeRotationEntry(0x3FFF, 0xFFFF).Axis, RotationAxis::All);
}

} // namespace
