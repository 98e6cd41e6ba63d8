#pragma once
// The keyframe section: the flat list of 16-bit words cut into keyframes per
// animation, each with its bounding box, offset and decoded rotations.

struct BuildContext;

// Runs right after the "# Frames: " header has become LevelNodes entry 1.
void ListKeyframes(BuildContext& context);
