#pragma once
// What the renderer draws: decoded meshes placed in the world, the lines of
// a skeleton and of boxes, and the textures the polygons name. A scene only
// points at meshes and textures; whoever builds it keeps them alive while it
// is drawn.
#include "pose/MeshDecode.h"
#include "pose/PoseMath.h"
#include "pose/Textures.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

struct TWad;

struct Rgb {
    std::uint8_t R = 0, G = 0, B = 0;
    friend bool operator==(Rgb, Rgb) = default;
};

struct SceneMesh {
    const DecodedMesh* Mesh = nullptr;
    Transform Place; // from the mesh's coordinates to the world's
    std::int32_t Source = -1; // the rig's mesh it shows; -1 for a static mesh
};

// An axis-aligned box: X1, X2, Y1, Y2, Z1, Z2.
struct SceneBox {
    std::array<double, 6> Box{};
    Rgb Colour;
};

struct Scene {
    std::vector<SceneMesh> Meshes;
    std::vector<std::array<Vec3, 2>> Bones; // the skeleton: each pivot joined to its parent's
    std::vector<Vec3> Joints;
    std::vector<SceneBox> Boxes;
    // The texture table and bitmap the polygons name; without pages the
    // scene is drawn flat-shaded whatever the view mode.
    std::span<const TWadTexture> Table;
    const TexturePages* Pages = nullptr;
};

// Points Table and Pages at the record's textures when the texture facts hold
// for it (version 129); leaves them empty otherwise.
void UseTexturesOf(Scene& scene, const TWad& wad, const TexturePages& pages);

// The box around every vertex of the scene's meshes, placed; false when there is none.
bool SceneBounds(const Scene& scene, Vec3& min, Vec3& max);
