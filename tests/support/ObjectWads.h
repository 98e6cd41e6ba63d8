#pragma once
// A small WAD of two movables and a static mesh that use every kind of
// reference an object can hold, for the tests of moving objects:
//
//   textures  3 pages of distinct texels; entries 0 to 4 on pages 0, 2, 1, 2, 0
//             (entries 0 and 2, and so page 1, used by nothing)
//   mesh A    a mirrored triangle (entry 3, corner code 1) and a mirrored quad (entry 1)
//   mesh B    a plain quad (entry 4) and a plain triangle (entry 1)
//   pointers  A, B, A, B
//   movable 0 ObjectId 5, meshes A and B (pointers 0, 1), animations 0 and 1:
//             animation 0 reads 3 keyframes, one state change with one
//             dispatch to animation 1, commands (1 a b c) (3); animation 1 one
//             keyframe, commands (5 f s), NextAnimation 0
//   movable 1 ObjectId 9, mesh A (pointer 2), no mesh-tree group, animation 2,
//             whose NextAnimation 1 names movable 0's second animation
//   static 0  IdObj 3, mesh B (pointer 3)
#include "WadFixture.h"

#include <cstdint>
#include <vector>

// Whole pages, or (for the fuzz corpus, where size matters) a bitmap of one
// row with every entry on page 0.
enum class ObjectPages { Whole, OneRow };
WadFixture ObjectsFixture(ObjectPages pages = ObjectPages::Whole);

// ObjectsFixture with movable 0 made of `meshes` meshes (every pointer on
// one mesh) holding `animations` one-keyframe animations that start a word
// apart, each of whose poses would read one rotation entry per mesh to the
// end of Frames: animations x meshes steps of walking, for a WAD of a few
// bytes per animation.
WadFixture ManyAnimationsOfHugeNumMeshes(std::size_t animations, std::uint16_t meshes);

// Bytes of a mesh with `vertices` vertices on a unit square and these
// polygons, each {3 or 4, texture word, attributes}, padded to 4 bytes.
struct FixturePolygon {
    int Corners;
    std::uint16_t Texture;
    std::uint8_t Attributes = 0;
};
std::vector<std::uint8_t> FixtureMesh(const std::vector<FixturePolygon>& polygons, int scale = 100);

inline constexpr std::uint32_t kFixturePageBytes = 256 * 256 * 3;
