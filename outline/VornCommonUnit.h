#pragma once
// Fixed-width decimal numbers and the texts of hexadecimal words and packed
// keyframe rotations used in the outline's lines.
#include <cstdint>
#include <string>

// The decimal text of `number` right-aligned in `width` characters of `fill`;
// only the last `width` characters are kept (one more for a negative number).
std::string PadNumber(std::int32_t number, std::uint8_t width, char fill);

// Kind 1: one word in hex; 3: two words; 11: a packed keyframe rotation in degrees.
std::string FormatWadValue(std::uint8_t kind, std::uint16_t first, std::uint16_t second);
