#pragma once
// Draws the preview with the core renderer (render/Renderer.h) into the
// widget or an image, so the window, the screenshot tool and the tests show
// the same pixels, then writes the caption and any problem over it with
// QPainter. What it draws is the subject's picture (scene/SubjectPicture.h):
// a posed movable (its meshes, skeleton and the keyframe's box) or a static
// mesh (with its visibility and collision boxes), textured when textures are
// given and the view mode asks for it.
#include "render/Camera.h"
#include "render/Renderer.h"
#include "render/Scene.h"
#include "scene/SubjectPicture.h"

#include <QPoint>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

class QPainter;
class QRect;

// An orbit around a target point; yaw 0 and pitch 0 look at the object's face.
using PreviewCamera = RenderCamera;

struct PreviewPicture : SubjectPicture {
    QString Caption; // top left; none when empty
    QString Problem; // shown plainly, in red, below the caption
};

// Writes the caption (top left) and below it the problem (in red) over a
// frame drawn into `area`: the window's view and the screenshot tool write
// their texts alike. Either may be empty.
void DrawPreviewTexts(QPainter& painter, const QRect& area, const QString& caption, const QString& problem);

// `problem` with the renderer's note on polygons left out (Renderer::
// SkippedNote, none when empty) on its line below.
QString WithSkippedNote(const QString& problem, const std::string& note);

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
