// The line being composed gives, piece by piece, exactly the texts of the
// formatting functions: the padded numbers are written by a shortcut of
// their own when they fit their width, so both ways are compared across the
// widths and the numbers at their edges.
#include "outline/LineText.h"
#include "outline/ValueFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

TEST(LineText, PaddedGivesThePadNumberText) {
    const std::int32_t numbers[] = {0,     1,     5,     9,      10,     42,     99,    100,
                                    731,   999,   1000,  9999,   10000,  65535,  -1,    -10,
                                    -999,  -1000, std::numeric_limits<std::int32_t>::max(),
                                    std::numeric_limits<std::int32_t>::min()};
    for (const std::int32_t number : numbers) {
        for (const int width : {0, 1, 2, 3, 4, 5, 11}) {
            for (const char fill : {'0', ' '}) {
                LineText line;
                line.Add("Frame ").Padded(number, static_cast<std::uint8_t>(width), fill).Add(':');
                EXPECT_EQ(line.View(), "Frame " + PadNumber(number, static_cast<std::uint8_t>(width), fill) + ":")
                    << number << " width " << width << " fill '" << fill << "'";
            }
        }
    }
}

} // namespace
