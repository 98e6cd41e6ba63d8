#include "preview/PreviewPainter.h"

#include "render/SubjectScenes.h"

#include <QPainter>
#include <QRect>

QString FlatShadedReason(std::int32_t version) {
    return QStringLiteral("\nDrawn flat-shaded: textures are read for WAD version %1 only, this is version %2")
        .arg(kTexturedVersion)
        .arg(version);
}

Scene SceneOf(const PreviewPicture& picture) {
    Scene scene;
    if (picture.StaticMesh) scene = StaticScene(*picture.StaticMesh, picture.StaticRecord);
    else if (picture.Posed && picture.Meshes && picture.Rig)
        scene = PosedScene(*picture.Rig, *picture.Meshes, *picture.Posed, picture.Box);
    scene.Table = picture.Table;
    scene.Pages = picture.Pages;
    return scene;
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
    p.drawImage(area.topLeft(), frame);

    const QRect text = area.adjusted(8, 6, -8, -6);
    constexpr int kFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    QRect used;
    if (!picture.Caption.isEmpty()) {
        p.setPen(QColor(230, 230, 230));
        p.drawText(text, kFlags, picture.Caption, &used);
    }
    QString problem = picture.Problem;
    if (Renderer_.Skipped())
        problem += QStringLiteral("%1Only the meshes up to %2 polygons are drawn")
                       .arg(problem.isEmpty() ? "" : "\n")
                       .arg(Renderer::kMaxPolygons);
    if (!problem.isEmpty()) {
        p.setPen(QColor(255, 110, 100));
        p.drawText(text.adjusted(0, used.isNull() ? 0 : used.height() + 4, 0, 0), kFlags, problem);
    }
    p.restore();
}

std::optional<PreviewHit> PreviewPainter::HitAt(QPoint at) const {
    const std::optional<ScenePolygon> polygon = Renderer_.PolygonAt(at.x(), at.y());
    if (!polygon || polygon->Mesh >= Scene_.Meshes.size()) return std::nullopt;
    const SceneMesh& mesh = Scene_.Meshes[polygon->Mesh];
    PreviewHit hit;
    hit.Mesh = mesh.Source;
    hit.Polygon = polygon->Polygon;
    if (Scene_.Pages) hit.Texture = TextureOf(mesh.Mesh->Polygons[polygon->Polygon], Scene_.Table, *Scene_.Pages);
    return hit;
}
