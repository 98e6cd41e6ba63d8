#pragma once
// How each line that shows a value of the record reads, written once for
// the builder, which adds millions of them, and for an edit, which makes one
// of them again after its value changed.
#include "LineText.h"
#include "OutlineLayout.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// "<label><value in decimal>": a field line, a root line's count.
inline LineText& ComposeValueLine(LineText& line, std::string_view label, std::int64_t value) {
    return line.Clear().Add(label).Decimal(value);
}

// An element's item line: "Animation 03", "Movable 12", and for the
// one-value sections the value after it: "AnimCommands 004: 7".
inline LineText& ComposeItemLine(LineText& line, const OutlineItemLayout& layout, std::size_t i, std::int64_t value) {
    line.Clear().Add(layout.Label);
    if (layout.Number == ItemNumber::Padded) line.Padded(static_cast<std::int32_t>(i), layout.Width, '0');
    else line.Decimal(static_cast<std::int64_t>(i));
    if (layout.ShowsValue) line.Add(": ").Decimal(value);
    return line;
}

// A keyframe's box or offset word `j` (0 to 8), in signed decimal: "X1: -103".
inline LineText& ComposeKeyframeWordLine(LineText& line, std::size_t j, std::uint16_t word) {
    return ComposeValueLine(line, KeyframeLayout::WordLabels[j], static_cast<std::int16_t>(word));
}

// A keyframe's rotation entry `mesh`: "Mesh 02: $4C7D      - X=281".
inline LineText& ComposeRotationLine(LineText& line, std::int32_t mesh, std::uint16_t first, std::uint16_t second) {
    using K = KeyframeLayout;
    return line.Clear().Add(K::RotationLabel).Padded(mesh, K::RotationWidth, '0').Add(K::RotationOpen).WadValue(11, first, second);
}

// A mesh-tree group's line: "Mesh 07: (1,-1,-49,11)", `mesh` being the
// group's number from 1; the flag as read, before any repair.
inline LineText& ComposeMeshGroupLine(LineText& line, std::int32_t mesh, const std::int32_t (&words)[4]) {
    using M = MeshTreeLayout;
    line.Clear().Add(M::Label).Padded(mesh, M::Width, '0').Add(M::Open).Decimal(words[0]);
    for (int k = 1; k < 4; ++k) line.Add(M::Separator).Decimal(words[k]);
    return line.Add(M::Close);
}
