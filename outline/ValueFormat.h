#pragma once
// Fixed-width decimal numbers and the texts of hexadecimal words and packed
// keyframe rotations used in the outline's lines.
#include <cstddef>
#include <cstdint>
#include <string>

// The decimal text of `number` right-aligned in `width` characters of `fill`;
// only the last `width` characters are kept (one more for a negative number).
std::string PadNumber(std::int32_t number, std::uint8_t width, char fill);

// Kind 1: one word in hex; 3: two words; 11: a packed keyframe rotation in degrees.
std::string FormatWadValue(std::uint8_t kind, std::uint16_t first, std::uint16_t second);

// The same texts written into a caller's buffer, for builders that add
// millions of lines and would rather not allocate a string for each.
// Both return the number of characters written; nothing is terminated.
inline constexpr std::size_t kPadNumberCapacity = 256;   // width 255 plus a minus sign
inline constexpr std::size_t kWadValueCapacity = 32;     // every kind's text fits
std::size_t PadNumberInto(std::int32_t number, std::uint8_t width, char fill, char* out);
std::size_t FormatWadValueInto(std::uint8_t kind, std::uint16_t first, std::uint16_t second, char* out);
