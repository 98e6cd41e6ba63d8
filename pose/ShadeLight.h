#pragma once
// How a shade lights its vertex, for every reader (the renderer, the glTF
// vertex colours). A static mesh stores one shade per vertex instead of a
// normal: the light the level editor baked into it, 0 brightest to 8191
// darkest, with 4096 the texture's own colour. A shade s lights its vertex by
// (8191 - s) / 4096: faces that point up carry shades below 4096 (lit above
// the texture's colour), faces that point down shades above it. In tut1's
// static meshes faces pointing up average shades of about 2,000 to 3,300,
// faces to the side about 3,400 to 4,100, faces pointing down 4,600 to 7,200,
// and 4,096 is the most common single value.
//
// A mesh whose shade list is shorter than its vertices gives the vertices
// past its end the neutral shade 4096. Words outside 0 to 8191 count as the
// nearer end. The brightness ranges from 0 to just under 2; the preview lets
// a colour saturate above 1, the glTF vertex colours clamp it to 1.
#include "MeshDecode.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

inline constexpr std::int16_t kBrightestShade = 0;
inline constexpr std::int16_t kDarkestShade = 8191;
inline constexpr std::int16_t kNeutralShade = 4096;

constexpr double ShadeBrightness(std::int16_t shade) {
    return double(kDarkestShade - std::clamp(shade, kBrightestShade, kDarkestShade)) / kNeutralShade;
}

// The shade of vertex `v` of a shaded mesh.
inline std::int16_t ShadeOf(const DecodedMesh& mesh, std::size_t v) {
    return v < mesh.Shades.size() ? mesh.Shades[v] : kNeutralShade;
}
