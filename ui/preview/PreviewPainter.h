#pragma once
// Draws the preview with the core renderer (render/Renderer.h) into the
// widget or an image, so the window, the screenshot tool and the tests show
// the same pixels, then writes the caption and any problem over it with
// QPainter. What it draws: a posed movable (its meshes, skeleton and the
// keyframe's box) or a static mesh (with its visibility and collision boxes),
// textured when textures are given and the view mode asks for it.
#include "pose/MeshDecode.h"
#include "pose/MovableRig.h"
#include "pose/Pose.h"
#include "pose/Textures.h"
#include "render/Camera.h"
#include "render/Renderer.h"
#include "render/Scene.h"
#include "wad/WadRecords.h"

#include <QPoint>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

class QPainter;
class QRect;

// An orbit around a target point; yaw 0 and pitch 0 look at the object's face.
using PreviewCamera = RenderCamera;

struct PreviewPicture {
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

    QString Caption; // top left; none when empty
    QString Problem; // shown plainly, in red, below the caption
};

// A caption's line saying why a WAD of `version` is drawn flat-shaded (its
// texture layout is known for version 129 only), starting with a line break.
QString FlatShadedReason(std::int32_t version);

// The scene the renderer draws for a picture (pointing into it).
Scene SceneOf(const PreviewPicture& picture);
// The camera that frames what the preview shows is scene/PreviewFraming.h's.

// What lies under a pixel of the last frame: a polygon of a rig's mesh (or
// of the static mesh when Mesh is -1) and its texture when it has one.
struct PreviewHit {
    std::int32_t Mesh = -1;
    std::uint32_t Polygon = 0;
    std::optional<PolygonTexture> Texture;
};

// Keeps the renderer's buffers, so a frame allocates nothing once warm.
class PreviewPainter {
public:
    void Draw(QPainter& painter, const QRect& area, const PreviewPicture& picture, const PreviewCamera& camera,
              const RenderOptions& options = {});
    // The polygon drawn at `at` (in the area's coordinates) by the last Draw.
    std::optional<PreviewHit> HitAt(QPoint at) const;
    // Forgets the last frame's scene (its picture is about to go): HitAt finds nothing until the next Draw.
    void Forget() { Scene_ = {}; }

private:
    Renderer Renderer_;
    Scene Scene_; // of the last Draw, for HitAt
};
