#pragma once
// A channel of a glTF clip evaluated at a time, as glTF defines it: before
// the first key its first value, after the last its last; LINEAR between
// keys (rotations by spherical interpolation the shorter way), STEP the
// earlier key's value, CUBICSPLINE the Hermite curve through values and
// tangents (a rotation normalised after).
#include "GltfClipFile.h"

#include <array>

// Components() values of `channel` at `seconds`; a rotation is a unit quaternion (x, y, z, w).
std::array<double, 4> SampleChannel(const ClipChannel& channel, double seconds);
