#pragma once
// The keyframe section: the flat list of 16-bit words cut into keyframes per
// animation, each with its bounding box, offset and decoded rotations.
#include <cstdint>
#include <span>

struct BuildContext;

// Runs right after the "# Frames: " header has become LevelNodes entry 1.
void ListKeyframes(BuildContext& context);

// Whether every word that the lines of a keyframe starting at word `start`
// would read lies in `frames`: the nine words of box and offset, then each
// rotation entry from word 9 on, one or two words long by its first word,
// until `frameSize` words are covered (at least one entry).
bool KeyframeInsideFrames(std::span<const std::uint16_t> frames, std::int64_t start, std::uint8_t frameSize);
