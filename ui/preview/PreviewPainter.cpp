/*
 * Draws in two layers: the renderer's frame, shown as an image, then the caption and problem as
 * QPainter text over it. Draw builds a scene from the picture and keeps it. HitAt combines that
 * scene with the renderer's answer for a pixel to name the mesh, the polygon and its texture. Its
 * result therefore belongs to the last Draw, and the two must use the same painter object.
 */
#include "preview/PreviewPainter.h"

#include <QPainter>
#include <QRect>

void DrawPreviewTexts(QPainter& p, const QRect& area, const QString& caption, const QString& problem) {
    p.save();
    p.setClipRect(area);
    const QRect text = area.adjusted(8, 6, -8, -6);
    constexpr int kFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    QRect used;
    if (!caption.isEmpty()) {
        p.setPen(QColor(230, 230, 230));
        p.drawText(text, kFlags, caption, &used);
    }
    if (!problem.isEmpty()) {
        p.setPen(QColor(255, 110, 100));
        // A null `used` means no caption was written and the problem starts at the top; a caption
        // 30 pixels high moves it down by 34.
        p.drawText(text.adjusted(0, used.isNull() ? 0 : used.height() + 4, 0, 0), kFlags, problem);
    }
    p.restore();
}

QString WithSkippedNote(const QString& problem, const std::string& note) {
    if (note.empty()) return problem;
    return problem + (problem.isEmpty() ? QString() : QStringLiteral("\n")) + QString::fromStdString(note);
}

void PreviewPainter::Draw(QPainter& p, const QRect& area, const PreviewPicture& picture, const PreviewCamera& camera,
                          const RenderOptions& options) {
    Scene_ = SceneOf(picture);
    const RenderImage& image = Renderer_.Render(Scene_, camera, options, area.width(), area.height());
    // The renderer's pixels as they are: 0xFFRRGGBB is QImage's RGB32.
    const QImage frame(reinterpret_cast<const uchar*>(image.Pixels.data()), image.Width, image.Height,
                       image.Width * 4, QImage::Format_RGB32);
    p.save();
    p.setClipRect(area);
    // `frame` only borrows image.Pixels, so it is drawn before anything renders again.
    p.drawImage(area.topLeft(), frame);
    p.restore();
    DrawPreviewTexts(p, area, picture.Caption, WithSkippedNote(picture.Problem, Renderer_.SkippedNote()));
}

std::optional<PreviewHit> PreviewPainter::HitAt(QPoint at) const {
    const std::optional<ScenePolygon> polygon = Renderer_.PolygonAt(at.x(), at.y());
    // The polygon names its mesh by its place in Scene_; after Forget the scene is empty and no
    // index passes.
    if (!polygon || polygon->Mesh >= Scene_.Meshes.size()) return std::nullopt;
    const SceneMesh& mesh = Scene_.Meshes[polygon->Mesh];
    PreviewHit hit;
    hit.Mesh = mesh.Source;
    hit.Polygon = polygon->Polygon;
    if (Scene_.Pages) hit.Texture = TextureOf(mesh.Mesh->Polygons[polygon->Polygon], Scene_.Table, *Scene_.Pages);
    return hit;
}
