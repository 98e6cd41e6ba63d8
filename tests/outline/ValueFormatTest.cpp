// PadNumber and FormatWadValue: the worked tables, the rounding of exact
// halves, the cut of wide numbers and the fixed columns of rotation texts.
#include "outline/ValueFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <limits>
#include <string>

namespace {

struct PadCase {
    std::int32_t number;
    std::uint8_t width;
    char fill;
    const char* expected;
};

class PadNumberTest : public testing::TestWithParam<PadCase> {};

// "Minus5_Width3_Spaces": the number, the width and the fill, readable in the test list.
std::string PadCaseName(const testing::TestParamInfo<PadCase>& info) {
    const PadCase& c = info.param;
    const std::string digits = std::to_string(c.number);
    const std::string number = c.number < 0 ? "Minus" + digits.substr(1) : digits;
    const std::string fill = c.fill == '0' ? "Zeros" : c.fill == ' ' ? "Spaces" : "Fill" + std::to_string(int(c.fill));
    return number + "_Width" + std::to_string(c.width) + "_" + fill;
}

TEST_P(PadNumberTest, KeepsTheLastCharactersOfFillAndDigits) {
    const PadCase& c = GetParam();
    EXPECT_EQ(PadNumber(c.number, c.width, c.fill), c.expected);
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, PadNumberTest,
                         testing::Values(PadCase{7, 2, '0', "07"}, PadCase{5, 3, '0', "005"},
                                         PadCase{7, 3, ' ', "  7"}, PadCase{123, 2, '0', "23"},
                                         PadCase{1440, 3, '0', "440"}, PadCase{-5, 2, '0', "0-5"},
                                         PadCase{-5, 3, ' ', "  -5"}),
                         PadCaseName);

// A negative number gets one character more; when the digits fill it, the
// minus sign is what vanishes.
INSTANTIATE_TEST_SUITE_P(EdgeCases, PadNumberTest,
                         testing::Values(PadCase{-123, 2, '0', "123"}, PadCase{-12, 2, '0', "-12"},
                                         PadCase{-1, 0, '0', "1"}, PadCase{0, 0, '0', ""},
                                         PadCase{0, 1, ' ', "0"}, PadCase{100, 2, '0', "00"},
                                         PadCase{std::numeric_limits<std::int32_t>::min(), 3, '0', "3648"},
                                         PadCase{std::numeric_limits<std::int32_t>::max(), 12, ' ', "  2147483647"},
                                         PadCase{3, 3, ' ', "  3"}, PadCase{-2, 3, ' ', "  -2"}),
                         PadCaseName);

TEST(PadNumber, WidestFieldIsFilledToTheLeft) {
    const std::string text = PadNumber(-42, 255, '.');
    ASSERT_EQ(text.size(), 256u);
    EXPECT_EQ(text.substr(0, 253), std::string(253, '.'));
    EXPECT_EQ(text.substr(253), "-42");
}

struct ValueCase {
    std::uint8_t kind;
    std::uint16_t first;
    std::uint16_t second;
    const char* expected;
};

class FormatWadValueTest : public testing::TestWithParam<ValueCase> {};

// "Kind11_4400_0000": the kind and both words in hex, readable in the test list.
std::string ValueCaseName(const testing::TestParamInfo<ValueCase>& info) {
    const ValueCase& c = info.param;
    char words[16];
    std::snprintf(words, sizeof words, "%04X_%04X", unsigned(c.first), unsigned(c.second));
    return "Kind" + std::to_string(c.kind) + "_" + words;
}

TEST_P(FormatWadValueTest, GivesTheTextOfTheKind) {
    const ValueCase& c = GetParam();
    EXPECT_EQ(FormatWadValue(c.kind, c.first, c.second), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, FormatWadValueTest,
    testing::Values(ValueCase{1, 0x001F, 0, "$001F"}, ValueCase{3, 0x0012, 0xABCD, "$0012xABCD"},
                    ValueCase{11, 0x4400, 0, "$4400      - X=090            "},
                    ValueCase{11, 0x4100, 0, "$4100      - X=022            "},
                    ValueCase{11, 0x4300, 0, "$4300      - X=068            "},
                    ValueCase{11, 0x4401, 0, "$4401      - X=090            "},
                    ValueCase{11, 0x8800, 0, "$8800      -       Y=180      "},
                    ValueCase{11, 0xCC00, 0, "$CC00      -             Z=270"},
                    ValueCase{11, 0x4FFF, 0, "$4FFF      - X=360            "},
                    ValueCase{11, 0x7FFC, 0, "$7FFC      - X=440            "},
                    ValueCase{11, 0x0400, 0x0000, "$0400x0000 - X=022 Y=000 Z=000"},
                    ValueCase{11, 0x1004, 0x1010, "$1004x1010 - X=090 Y=091 Z=006"},
                    ValueCase{7, 0x1234, 0x5678, "unexpected info"}),
    ValueCaseName);

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, FormatWadValueTest,
    testing::Values(
        // Exact halves go to the even neighbour: 64, 192, 320, 448 give 22, 68, 112, 158.
        ValueCase{11, 0x4000 | (320 << 2), 0, "$4500      - X=112            "},
        ValueCase{11, 0x8000 | (448 << 2), 0, "$8700      -       Y=158      "},
        ValueCase{11, 0xC000 | (192 << 2), 0, "$C300      -             Z=068"},
        // The same halves in the three 10-bit fields: X = 192, Y = 320, Z = 448.
        ValueCase{11, 0x0C05, 0x01C0, "$0C05x01C0 - X=068 Y=112 Z=158"},
        // The lowest two bits of a single-axis word change the hex text only.
        ValueCase{11, 0x4403, 0, "$4403      - X=090            "},
        ValueCase{11, 0xCC02, 0, "$CC02      -             Z=270"},
        // A single-axis form ignores and never shows the second word.
        ValueCase{11, 0x4400, 0xFFFF, "$4400      - X=090            "},
        // Both top bits zero always use the second word, even when it is 0.
        ValueCase{11, 0x0000, 0x0000, "$0000x0000 - X=000 Y=000 Z=000"},
        ValueCase{11, 0x3FFF, 0xFFFF, "$3FFFxFFFF - X=360 Y=360 Z=360"},
        // Kinds 1 and 3 keep four uppercase digits.
        ValueCase{1, 0, 0xFFFF, "$0000"}, ValueCase{3, 0xBEEF, 0x0001, "$BEEFx0001"},
        ValueCase{0, 0, 0, "unexpected info"}, ValueCase{2, 1, 1, "unexpected info"},
        ValueCase{255, 0xFFFF, 0xFFFF, "unexpected info"}),
    ValueCaseName);

// The degrees of every 12-bit field against the floating-point rule
// (v * 90 / 256 is exact, so rounding it to nearest-even is the reference).
TEST(FormatWadValue, EverySingleAxisFieldRoundsHalvesToEven) {
    for (std::uint32_t v = 0; v < 4096; ++v) {
        const auto word = static_cast<std::uint16_t>(0x4000u | (v << 2u));
        const long degrees = std::lrint(static_cast<double>(v) * 90.0 / 256.0);
        const std::string expectedDigits = PadNumber(static_cast<std::int32_t>(degrees), 3, '0');
        EXPECT_EQ(FormatWadValue(11, word, 0).substr(15, 3), expectedDigits) << "field " << v;
    }
}

// Every rotation text is 30 characters, with X, Y and Z in columns 14, 20
// and 26 (from 1), in all four forms.
TEST(FormatWadValue, RotationTextsKeepTheirColumns) {
    for (std::uint32_t first = 0; first < 0x10000; first += 0x0111) {
        const std::string text = FormatWadValue(11, static_cast<std::uint16_t>(first), 0x2345);
        ASSERT_EQ(text.size(), 30u) << text;
        const unsigned form = first >> 14;
        const bool x = form == 0 || form == 1, y = form == 0 || form == 2, z = form == 0 || form == 3;
        EXPECT_EQ(text[13] == 'X', x) << text;
        EXPECT_EQ(text[19] == 'Y', y) << text;
        EXPECT_EQ(text[25] == 'Z', z) << text;
    }
}

} // namespace
