// The sizes the budget's messages name: binary units, tenths below 10; the
// rounded-down form never names more than the bytes it is given, so that
// "at least" before it stays true.
#include "wad/WorkBudget.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(ReadableBytes, NearestAndRoundedDown) {
    constexpr std::uint64_t KiB = 1024, MiB = KiB * KiB;
    const struct {
        std::uint64_t bytes;
        const char* nearest;
        const char* down;
    } cases[] = {
        {517, "517 bytes", "517 bytes"},
        {1023, "1023 bytes", "1023 bytes"},
        {KiB, "1.0 KiB", "1.0 KiB"},
        {KiB + KiB / 20 * 19, "1.9 KiB", "1.9 KiB"}, // 1.95 KiB less a little
        {2 * KiB - 1, "2.0 KiB", "1.9 KiB"},
        {10 * MiB - 1, "10.0 MiB", "9.9 MiB"}, // tenths while below 10, however it rounds
        {MiB * 188 + MiB / 10 * 9, "189 MiB", "188 MiB"},
        {64 * MiB, "64 MiB", "64 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(ReadableBytes(c.bytes), c.nearest);
        EXPECT_EQ(ReadableBytesDown(c.bytes), c.down);
    }
}

} // namespace
