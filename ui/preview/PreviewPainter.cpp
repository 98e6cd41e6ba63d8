#include "preview/PreviewPainter.h"

#include "pose/PoseBounds.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRect>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kGridStep = 256; // a quarter of a floor square of 1024 units
constexpr std::size_t kMaxPolygons = 200'000; // per frame; tut1's largest movable has 864

// World to view: turned by yaw about Y, then tilted by pitch about X, with the
// camera in front on the negative Z side looking along +Z. X stays to the
// right and Y down, as on the screen.
struct Projection {
    double cy, sy, cp, sp;
    Vec3 target;
    double distance, focal;
    QPointF centre;

    Projection(const PreviewCamera& c, const QRect& area) {
        cy = std::cos(c.Yaw);
        sy = std::sin(c.Yaw);
        cp = std::cos(c.Pitch);
        sp = std::sin(c.Pitch);
        target = c.Target;
        const double radius = std::max(c.Radius, 64.0);
        distance = radius * 3;
        const double fit = std::min(area.width(), area.height()) * 0.5 / (radius * 1.1);
        focal = fit * distance * c.Zoom;
        centre = QRectF(area).center();
    }
    Vec3 View(Vec3 p) const {
        const Vec3 d = p - target;
        const double x = cy * d.X + sy * d.Z, z = -sy * d.X + cy * d.Z;
        const double y = cp * d.Y - sp * z, z2 = sp * d.Y + cp * z;
        return {x, y, z2 + distance};
    }
    bool Visible(Vec3 v) const { return v.Z > distance * 0.05; }
    QPointF Screen(Vec3 v) const { return centre + QPointF(v.X * focal / v.Z, v.Y * focal / v.Z); }
};

// Light from the upper left, behind the viewer, fixed to the view.
const Vec3 kLight = [] {
    const Vec3 l{-0.45, -0.6, -0.66};
    const double n = std::sqrt(Dot(l, l));
    return Vec3{l.X / n, l.Y / n, l.Z / n};
}();

void DrawLine(QPainter& p, const Projection& pr, Vec3 a, Vec3 b) {
    const Vec3 va = pr.View(a), vb = pr.View(b);
    if (pr.Visible(va) && pr.Visible(vb)) p.drawLine(pr.Screen(va), pr.Screen(vb));
}

void DrawGrid(QPainter& p, const Projection& pr, const PreviewCamera& camera) {
    const double reach = std::ceil(std::max(camera.Radius * 1.6, 1024.0) / kGridStep) * kGridStep;
    const double cx = std::round(camera.Target.X / kGridStep) * kGridStep;
    const double cz = std::round(camera.Target.Z / kGridStep) * kGridStep;
    for (double d = -reach; d <= reach; d += kGridStep) {
        const bool major = std::fmod(std::abs(cx + d), 1024.0) < 1 ;
        p.setPen(QPen(major ? QColor(120, 128, 140) : QColor(78, 84, 94), 1));
        DrawLine(p, pr, {cx + d, 0, cz - reach}, {cx + d, 0, cz + reach});
        const bool majorZ = std::fmod(std::abs(cz + d), 1024.0) < 1;
        p.setPen(QPen(majorZ ? QColor(120, 128, 140) : QColor(78, 84, 94), 1));
        DrawLine(p, pr, {cx - reach, 0, cz + d}, {cx + reach, 0, cz + d});
    }
}

void DrawBox(QPainter& p, const Projection& pr, const std::array<std::int16_t, 6>& b) {
    p.setPen(QPen(QColor(240, 200, 60), 1, Qt::DashLine));
    const double x[2] = {double(b[0]), double(b[1])}, y[2] = {double(b[2]), double(b[3])}, z[2] = {double(b[4]), double(b[5])};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            DrawLine(p, pr, {x[0], y[i], z[j]}, {x[1], y[i], z[j]});
            DrawLine(p, pr, {x[i], y[0], z[j]}, {x[i], y[1], z[j]});
            DrawLine(p, pr, {x[i], y[j], z[0]}, {x[i], y[j], z[1]});
        }
}

} // namespace

PreviewCamera FrameCamera(const Pose& pose, const RigMeshes& meshes) {
    PreviewCamera camera;
    if (const std::optional<PoseBox> box = PosedBounds(pose, meshes)) {
        camera.Target = 0.5 * (box->Min + box->Max);
        const Vec3 half = 0.5 * (box->Max - box->Min);
        camera.Radius = std::sqrt(Dot(half, half));
    } else if (!pose.Meshes.empty()) {
        camera.Target = pose.Pivot(0);
    }
    return camera;
}

void PreviewPainter::Draw(QPainter& p, const QRect& area, const PreviewPicture& picture, const PreviewCamera& camera) {
    p.save();
    p.setClipRect(area);
    p.fillRect(area, QColor(38, 42, 50));
    const Projection pr(camera, area);
    p.setRenderHint(QPainter::Antialiasing, false);
    DrawGrid(p, pr, camera);

    bool cut = false;
    if (picture.Posed && picture.Meshes && picture.Rig) {
        const Pose& pose = *picture.Posed;
        // Every polygon of every decoded mesh, in view space, then back to front.
        Faces_.clear();
        View_.clear();
        std::vector<QPointF>& points = Points_;
        points.clear();
        std::size_t polygons = 0;
        for (std::size_t m = 0; m < picture.Meshes->Count() && m < pose.Meshes.size(); ++m) {
            const DecodedMesh* mesh = picture.Meshes->At(m);
            if (!mesh) continue;
            // A damaged rig may repeat a large mesh thousands of times; a frame stays bounded.
            polygons += mesh->Polygons.size();
            if (polygons > kMaxPolygons) {
                cut = true;
                break;
            }
            const std::size_t base = View_.size();
            for (const MeshVertex& v : mesh->Vertices) {
                const Vec3 w = pose.Meshes[m].Apply({double(v.X), double(v.Y), double(v.Z)});
                View_.push_back(pr.View(w));
            }
            for (const MeshPolygon& polygon : mesh->Polygons) {
                const Vec3& a = View_[base + polygon.Vertices[0]];
                const Vec3& b = View_[base + polygon.Vertices[1]];
                const Vec3& c = View_[base + polygon.Vertices[2]];
                Vec3 n = Cross(b - a, c - a);
                const double length = std::sqrt(Dot(n, n));
                if (length == 0) continue;
                n = (1 / length) * n;
                // Lit from both sides: the winding of the polygons is not relied on.
                const double light = 0.28 + 0.72 * std::abs(Dot(n, kLight));
                double depth = 0;
                bool visible = true;
                for (std::size_t i = 0; i < polygon.Corners; ++i) {
                    const Vec3& v = View_[base + polygon.Vertices[i]];
                    depth += v.Z;
                    visible = visible && pr.Visible(v);
                }
                if (!visible) continue;
                Faces_.push_back({depth / polygon.Corners, std::uint32_t(points.size()), polygon.Corners,
                                  std::uint8_t(std::clamp(light * 255, 0.0, 255.0))});
                for (std::size_t i = 0; i < polygon.Corners; ++i) points.push_back(pr.Screen(View_[base + polygon.Vertices[i]]));
            }
        }
        std::sort(Faces_.begin(), Faces_.end(), [](const Face& x, const Face& y) { return x.Depth > y.Depth; });
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        for (const Face& f : Faces_) {
            const int s = f.Shade;
            p.setBrush(QColor(s * 220 / 255, s * 196 / 255, s * 170 / 255));
            p.drawPolygon(points.data() + f.First, f.Corners);
        }

        if (picture.Box) DrawBox(p, pr, *picture.Box);

        // The skeleton over everything: bones to the parents, then the pivots.
        p.setPen(QPen(QColor(80, 220, 255), 2));
        for (std::size_t m = 1; m < picture.Rig->Meshes.size() && m < pose.Meshes.size(); ++m)
            DrawLine(p, pr, pose.Pivot(std::size_t(picture.Rig->Meshes[m].Parent)), pose.Pivot(m));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 90, 90));
        for (std::size_t m = 0; m < pose.Meshes.size(); ++m) {
            const Vec3 v = pr.View(pose.Pivot(m));
            if (pr.Visible(v)) p.drawEllipse(pr.Screen(v), 3, 3);
        }
    }

    const QRect text = area.adjusted(8, 6, -8, -6);
    constexpr int kFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    p.setPen(QColor(230, 230, 230));
    QRect used;
    p.drawText(text, kFlags, picture.Caption, &used);
    QString problem = picture.Problem;
    if (cut)
        problem += QStringLiteral("%1Only the meshes up to %2 polygons are drawn").arg(problem.isEmpty() ? "" : "\n").arg(kMaxPolygons);
    if (!problem.isEmpty()) {
        p.setPen(QColor(255, 110, 100));
        p.drawText(text.adjusted(0, used.height() + 4, 0, 0), kFlags, problem);
    }
    p.restore();
}
