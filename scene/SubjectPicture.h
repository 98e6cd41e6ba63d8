#pragma once
// What the preview draws of its subject at one frame, without the texts
// written over it: a posed movable (its rig, meshes, pose and the
// keyframe's box) or a static mesh (with its record, for the boxes), and
// the textures the polygons name. The window's view and the render
// operation build their scene from it by one rule, so both draw the same
// pixels. It points into the subject and the frame, which must outlive it.
#include "PreviewSubject.h"

#include "render/Scene.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

struct SubjectPicture {
    // A movable: its rig, meshes and pose (nothing but the grid without a pose)...
    const MovableRig* Rig = nullptr;
    const RigMeshes* Meshes = nullptr;
    const Pose* Posed = nullptr;
    std::optional<std::array<std::int16_t, 6>> Box; // the keyframe's X1, X2, Y1, Y2, Z1, Z2
    // ...or a static mesh with its record (for the boxes).
    const DecodedMesh* StaticMesh = nullptr;
    TWadStaticMesh StaticRecord{};
    // The textures the polygons name; without pages the picture is flat-shaded.
    std::span<const TWadTexture> Table;
    const TexturePages* Pages = nullptr;
};

// The picture of `subject` at `frame` (one of its frames), textured when
// the subject's textures are usable.
SubjectPicture PictureOf(const PreviewSubject& subject, const PreviewFrame& frame);

// The scene the renderer draws for a picture (pointing into it).
Scene SceneOf(const SubjectPicture& picture);

// The caption's line saying why a WAD of `version` is drawn flat-shaded
// (its texture layout is known for version 129 only).
std::string FlatShadedNote(std::int32_t version);
