// The bounds-checked cursor: reads that end exactly at the end, overruns by
// one unit, reads of nothing, sub-spans that hold only their own bytes, and
// counts so large that adding them to a position would wrap.
#include "wad/ByteCursor.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <limits>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// Eight bytes 01 02 ... 07 FF: every little-endian value read from them is
// easy to write down by hand, and the last byte makes the signed reads negative.
constexpr std::array<std::uint8_t, 8> kBytes{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0xFF};

// Where an overrun was reported, as the cursor hands it to its reader.
struct Overrun {
    std::uint64_t At, Size, Left;
    friend bool operator==(const Overrun&, const Overrun&) = default;
};

std::string Say(std::uint64_t at, std::uint64_t size, std::uint64_t left) {
    return std::to_string(size) + " at " + std::to_string(at) + ", " + std::to_string(left) + " left";
}

enum class Op { U8, I8, U16, I16, U32, I32, U64, I64, Skip, Take, Need };

struct Case {
    const char* Name;
    std::uint64_t Start;
    Op Operation;
    std::uint64_t Count; // units for Skip, Take and Need
    bool Fits;
    std::int64_t Value;  // of a read that fits
    Overrun Expected;    // of one that does not
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.Name; }

// Runs one operation with a message that records its arguments; returns the value read.
std::int64_t Apply(ByteCursor& cursor, Op op, std::uint64_t count, Overrun& seen) {
    const auto overrun = [&](std::uint64_t at, std::uint64_t size, std::uint64_t left) {
        seen = {at, size, left};
        return Say(at, size, left);
    };
    switch (op) {
    case Op::U8: return cursor.Read<std::uint8_t>(overrun);
    case Op::I8: return cursor.Read<std::int8_t>(overrun);
    case Op::U16: return cursor.Read<std::uint16_t>(overrun);
    case Op::I16: return cursor.Read<std::int16_t>(overrun);
    case Op::U32: return cursor.Read<std::uint32_t>(overrun);
    case Op::I32: return cursor.Read<std::int32_t>(overrun);
    case Op::U64: return static_cast<std::int64_t>(cursor.Read<std::uint64_t>(overrun));
    case Op::I64: return cursor.Read<std::int64_t>(overrun);
    case Op::Skip: cursor.Skip(count, overrun); return 0;
    case Op::Take: {
        const std::span<const std::uint8_t> taken = cursor.Take(count, overrun);
        EXPECT_EQ(taken.size(), count);
        return taken.empty() ? -1 : taken.front();
    }
    case Op::Need: cursor.Need(count, overrun); return 0;
    }
    return 0;
}

std::uint64_t Width(Op op, std::uint64_t count) {
    switch (op) {
    case Op::U8: case Op::I8: return 1;
    case Op::U16: case Op::I16: return 2;
    case Op::U32: case Op::I32: return 4;
    case Op::U64: case Op::I64: return 8;
    case Op::Skip: case Op::Take: return count;
    case Op::Need: return 0;
    }
    return 0;
}

const Case kCases[] = {
    // Reads that end exactly at the last byte.
    {"last byte", 7, Op::U8, 0, true, 0xFF, {}},
    {"last byte signed", 7, Op::I8, 0, true, -1, {}},
    {"last word", 6, Op::U16, 0, true, 0xFF07, {}},
    {"last word signed", 6, Op::I16, 0, true, 0xFF07 - 0x10000, {}},
    {"last four bytes", 4, Op::U32, 0, true, 0xFF070605, {}},
    {"last four bytes signed", 4, Op::I32, 0, true, std::int64_t{0xFF070605} - 0x100000000, {}},
    {"all eight bytes", 0, Op::U64, 0, true, static_cast<std::int64_t>(0xFF07060504030201u), {}},
    {"all eight bytes signed", 0, Op::I64, 0, true, static_cast<std::int64_t>(0xFF07060504030201u), {}},
    {"a word inside", 1, Op::U16, 0, true, 0x0302, {}},
    {"skip to the end", 0, Op::Skip, 8, true, 0, {}},
    {"take the rest", 3, Op::Take, 5, true, 0x04, {}},
    {"need the rest", 3, Op::Need, 5, true, 0, {}},
    // One unit short.
    {"a byte at the end", 8, Op::U8, 0, false, 0, {8, 1, 0}},
    {"a word over the end", 7, Op::U16, 0, false, 0, {7, 2, 1}},
    {"four bytes over the end", 5, Op::I32, 0, false, 0, {5, 4, 3}},
    {"eight bytes over the end", 1, Op::U64, 0, false, 0, {1, 8, 7}},
    {"skip one past the end", 0, Op::Skip, 9, false, 0, {0, 9, 8}},
    {"take one past the end", 3, Op::Take, 6, false, 0, {3, 6, 5}},
    {"need one past the end", 8, Op::Need, 1, false, 0, {8, 1, 0}},
    // Nothing at all, even at the end.
    {"skip nothing at the end", 8, Op::Skip, 0, true, 0, {}},
    {"take nothing at the end", 8, Op::Take, 0, true, -1, {}},
    {"need nothing at the end", 8, Op::Need, 0, true, 0, {}},
    // Counts where position + count wraps to 0, or to a position inside.
    {"skip that wraps to 0", 3, Op::Skip, kMax - 2, false, 0, {3, kMax - 2, 5}},
    {"take that wraps inside", 3, Op::Take, kMax, false, 0, {3, kMax, 5}},
    {"need that wraps to 0", 1, Op::Need, kMax, false, 0, {1, kMax, 7}},
    {"the largest need", 0, Op::Need, kMax, false, 0, {0, kMax, 8}},
};

class ByteCursorCase : public ::testing::TestWithParam<Case> {};

TEST_P(ByteCursorCase, ReadsWhatFitsAndReportsWhatDoesNot) {
    const Case& c = GetParam();
    ByteCursor cursor(kBytes, c.Start);
    Overrun seen{kMax, kMax, kMax};
    if (c.Fits) {
        EXPECT_EQ(Apply(cursor, c.Operation, c.Count, seen), c.Value);
        EXPECT_EQ(seen, (Overrun{kMax, kMax, kMax})) << "a read that fits formats no message";
        EXPECT_EQ(cursor.Pos(), c.Start + Width(c.Operation, c.Count));
        EXPECT_EQ(cursor.Left(), kBytes.size() - cursor.Pos());
    } else {
        try {
            Apply(cursor, c.Operation, c.Count, seen);
            ADD_FAILURE() << "no overrun";
        } catch (const PellomarError& e) {
            EXPECT_EQ(seen, c.Expected);
            EXPECT_EQ(e.what(), Say(c.Expected.At, c.Expected.Size, c.Expected.Left));
        }
        EXPECT_EQ(cursor.Pos(), c.Start) << "an overrun leaves the cursor where it was";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ByteCursorCase, ::testing::ValuesIn(kCases), [](const ::testing::TestParamInfo<Case>& param) {
    std::string name;
    for (const char* p = param.param.Name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

TEST(ByteCursor, TheMessageIsTheReadersOwn) {
    ByteCursor cursor(kBytes, 6);
    try {
        cursor.Read<std::uint32_t>([](std::uint64_t at, std::uint64_t size, std::uint64_t left) {
            return "the radius at byte " + std::to_string(at) + " needs " + std::to_string(size) + " bytes, " +
                   std::to_string(left) + " are left";
        });
        FAIL() << "no overrun";
    } catch (const PellomarError& e) {
        EXPECT_STREQ(e.what(), "the radius at byte 6 needs 4 bytes, 2 are left");
    }
}

TEST(ByteCursor, ASubSpanHoldsOnlyItsOwnBytes) {
    ByteCursor outer(kBytes, 1);
    const std::span<const std::uint8_t> middle = outer.Take(3, Say);
    ASSERT_EQ(middle.size(), 3u);
    EXPECT_EQ(middle.data(), kBytes.data() + 1);
    EXPECT_EQ(outer.Pos(), 4u);
    EXPECT_EQ(outer.Read<std::uint8_t>(Say), 0x05) << "the outer cursor goes on after the sub-span";

    ByteCursor inner(middle);
    EXPECT_EQ(inner.Read<std::uint16_t>(Say), 0x0302);
    // Byte 05 follows in memory but lies outside the sub-span.
    EXPECT_THROW(inner.Read<std::uint16_t>(Say), PellomarError);
    EXPECT_EQ(inner.Read<std::uint8_t>(Say), 0x04);
    EXPECT_EQ(inner.Left(), 0u);
}

TEST(ByteCursor, TheTryFormsSayFalseAndLeaveEverythingAsItWas) {
    ByteCursor cursor(kBytes, 5);
    std::uint32_t value = 0xAAAAAAAA;
    EXPECT_FALSE(cursor.TryRead(value));
    EXPECT_EQ(value, 0xAAAAAAAAu);
    EXPECT_FALSE(cursor.TrySkip(4));
    EXPECT_FALSE(cursor.TrySkip(kMax));
    EXPECT_EQ(cursor.Pos(), 5u);
    std::uint16_t word = 0;
    EXPECT_TRUE(cursor.TryRead(word));
    EXPECT_EQ(word, 0x0706);
    EXPECT_TRUE(cursor.TrySkip(1));
    EXPECT_TRUE(cursor.TrySkip(0));
    EXPECT_FALSE(cursor.TryRead(word));
    EXPECT_EQ(cursor.Pos(), 8u);
}

TEST(ByteCursor, AnEmptySpanHasRoomForNothingButNothing) {
    ByteCursor cursor(std::span<const std::uint8_t>{});
    EXPECT_TRUE(cursor.Has(0));
    EXPECT_FALSE(cursor.Has(1));
    EXPECT_TRUE(cursor.Take(0, Say).empty());
    EXPECT_THROW(cursor.Read<std::uint8_t>(Say), PellomarError);
}

// Over words that are already in host order, a read is one word as it is
// held, never a byte swap of it.
TEST(WordCursor, ReadsWordsAsTheyAreHeld) {
    const std::vector<std::uint16_t> words{0x1234, 0xC000, 0x00FF};
    WordCursor cursor(words);
    EXPECT_EQ(cursor.Read(Say), 0x1234);
    EXPECT_EQ(cursor.Read<std::int16_t>(Say), -0x4000);
    EXPECT_EQ(cursor.Left(), 1u);
    EXPECT_FALSE(cursor.Has(2));
    try {
        (void)cursor.Take(2, Say);
        FAIL() << "no overrun";
    } catch (const PellomarError& e) {
        EXPECT_STREQ(e.what(), "2 at 2, 1 left") << "positions and counts are in words";
    }
    EXPECT_EQ(cursor.Read(Say), 0x00FF);
    EXPECT_FALSE(cursor.TrySkip(1));
}

} // namespace
