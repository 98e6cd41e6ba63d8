#pragma once
// One rotation entry of a keyframe taken apart, once for every reader: its
// form (the two top bits of its first word: both clear for the three-axis
// form of two words, else the single axis of a one-word entry), its words
// and its raw angle fields. Beside it the two ways the tool reads the
// angles: the outline's text and the game's turn, which differ for a
// single-axis entry and must both stay as they are.
#include <cstdint>

enum class RotationAxis : std::uint8_t { All = 0, X = 1, Y = 2, Z = 3 };

struct RotationEntry {
    RotationAxis Axis = RotationAxis::All; // All: the three-axis form
    std::uint16_t First = 0;
    std::uint16_t Second = 0; // the second word of a three-axis entry; 0 for a single-axis one

    constexpr std::int64_t Words() const { return Axis == RotationAxis::All ? 2 : 1; }
    // The 10-bit fields of the three-axis form in First x 65536 + Second:
    // X in bits 29..20, Y in bits 19..10, Z in bits 9..0.
    constexpr std::uint32_t Value() const { return (std::uint32_t{First} << 16) | Second; }
    constexpr std::uint32_t XField() const { return (Value() >> 20) & 0x3FF; }
    constexpr std::uint32_t YField() const { return (Value() >> 10) & 0x3FF; }
    constexpr std::uint32_t ZField() const { return Value() & 0x3FF; }
};

// The form of the entry whose first word is `first`.
constexpr RotationAxis RotationAxisOf(std::uint16_t first) { return static_cast<RotationAxis>(first >> 14); }

// The entry that starts with `first`; `second` (the word after it) is kept
// only for the three-axis form.
constexpr RotationEntry TakeRotationEntry(std::uint16_t first, std::uint16_t second) {
    const RotationAxis axis = RotationAxisOf(first);
    return {axis, first, axis == RotationAxis::All ? second : std::uint16_t{0}};
}

// The outline's text: a 10-bit field, or the 12-bit field in bits 13..2 of a
// single-axis word (its two lowest bits take no part), shown at 90/256
// degrees a unit, so a single axis reaches 1440 degrees.
constexpr std::uint32_t OutlineSingleAxisField(const RotationEntry& entry) { return (entry.First >> 2) & 0xFFF; }

// The game's turn: a 10-bit field in 1/1024 turn (the same angle as the
// outline's), and bits 11..0 of a single-axis word in 1/4096 turn.
constexpr double GameFieldTurns(std::uint32_t field10) { return field10 / 1024.0; }
constexpr double GameSingleAxisTurns(const RotationEntry& entry) { return (entry.First & 0x0FFF) / 4096.0; }

// The entries as written: a single-axis entry holds its axis in bits 15..14
// and the angle in bits 11..0 at 1/4096 turn, bits 13..12 clear; a
// three-axis entry the three 10-bit fields at 1/1024 turn. Each angle field
// is taken modulo its range, so a negative step count is the same turn.
constexpr RotationEntry SingleAxisEntry(RotationAxis axis, std::int64_t steps4096) {
    const std::uint16_t first = std::uint16_t((std::uint32_t(axis) << 14) | (std::uint64_t(steps4096) & 0x0FFF));
    return {axis, first, 0};
}
constexpr RotationEntry ThreeAxisEntry(std::int64_t x1024, std::int64_t y1024, std::int64_t z1024) {
    const auto value = std::uint32_t(((std::uint64_t(x1024) & 0x3FF) << 20) | ((std::uint64_t(y1024) & 0x3FF) << 10) |
                                     (std::uint64_t(z1024) & 0x3FF));
    return {RotationAxis::All, std::uint16_t(value >> 16), std::uint16_t(value & 0xFFFF)};
}
