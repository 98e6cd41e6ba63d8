// The window's preview, the screenshot tool's preview and `pellomar-cli pose`
// pose the same record: the one the commands see, with the outline's
// repairs. An animation whose FrameEnd lies before its FrameStart shows the
// difference: as loaded it has no keyframes, so nothing could be posed,
// while the outline sets its FrameEnd to its FrameStart, one keyframe.
#include "preview/PreviewWindow.h"
#include "UiTestMain.h"
#include "WindowFixture.h"

#include "cli/CliCommands.h"
#include "support/ObjectWads.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Two movables, so the window shows it in quick-load form and repairs
// nothing in its record. Movable 0 has three meshes: mesh 1 pushed (flag 2)
// below mesh 0, mesh 2 (flag 0) below mesh 1. Its one animation runs from
// frame 3 to frame 1; its one keyframe turns every mesh.
WadFixture EndBeforeStartWad() {
    WadFixture f;
    f.MeshData = FixtureMesh({{4, 0}}, 100); // a quad of 100 x 100
    f.MeshPointers = {0, 0, 0};
    f.MeshTree = {2, 0, -300, 0, 0, 250, 0, 40};
    f.Movables = {MovableRec(1, 3), MovableRec(2, 1)};
    f.Movables[0].Animation = 0;
    f.Movables[1].Animation = -1;
    f.Frames = {0, 0, 0, 0, 0, 0, 10, 20, 30, 0x4000 | 512, 0x8000 | 1024, 0xC000 | 256};
    f.Animations = {Anim().Size(12).Rate(1).Frames(3, 1)};
    return f;
}

struct Posed {
    std::vector<int> Parents;
    std::vector<Vec3> Pivots;
    std::vector<Vec3> Vertices; // every decoded vertex of every mesh, posed
};

Posed PosedBy(const PreviewWindow& p) {
    Posed out;
    const PreviewSubject& s = p.Subject();
    const PreviewFrame frame = s.KeyframeAt(0);
    if (!frame.Posed) return out;
    for (std::size_t i = 0; i < s.Rig().Meshes.size(); ++i) {
        out.Parents.push_back(s.Rig().Meshes[i].Parent);
        out.Pivots.push_back(frame.Posed->Pivot(i));
        if (const DecodedMesh* mesh = s.Meshes().At(i))
            for (const MeshVertex& v : mesh->Vertices)
                out.Vertices.push_back(frame.Posed->Meshes[i].Apply({double(v.X), double(v.Y), double(v.Z)}));
    }
    return out;
}

bool Near(Vec3 a, Vec3 b, double eps) {
    return std::abs(a.X - b.X) <= eps && std::abs(a.Y - b.Y) <= eps && std::abs(a.Z - b.Z) <= eps;
}

Vec3 VecOf(const QJsonArray& a, int first = 0) {
    return {a[first].toDouble(), a[first + 1].toDouble(), a[first + 2].toDouble()};
}

class RepairedPoseTest : public QObject {
    Q_OBJECT

private slots:
    void WindowScreenshotAndPoseAgree() {
        WindowFixture f;
        const QString path = f.Write(QStringLiteral("two.wad"), EndBeforeStartWad());
        TPellomarMain& w = f.Start({path});
        f.OpenPreview();
        QVERIFY(w.Preview);
        w.Preview->ShowMovable(0);
        w.Preview->ShowAnimation(0, 0);
        const Posed window = PosedBy(*w.Preview);

        // A preview over the record as loaded, as the screenshot tool's texture view opens it.
        const TWad loaded = EndBeforeStartWad().Wad();
        PreviewWindow shot(loaded);
        shot.ShowMovable(0);
        shot.ShowAnimation(0, 0);
        const Posed screenshot = PosedBy(shot);

        const std::string file = path.toStdString();
        const char* argv[] = {"pellomar-cli", "pose", file.c_str(), "--movable", "0", "--animation", "0", "--frame", "0"};
        std::ostringstream out, err;
        QCOMPARE(RunCli(9, argv, out, err), 0);
        const QJsonObject pose = QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object();
        const QJsonArray meshes = pose[QStringLiteral("meshes")].toArray();

        // As loaded the animation has no keyframe to pose.
        QCOMPARE(KeyframeCount(RecordView(loaded), 0), 0);
        QCOMPARE(window.Parents, (std::vector<int>{-1, 0, 1}));
        QCOMPARE(screenshot.Parents, window.Parents);
        QCOMPARE(meshes.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const QJsonObject mesh = meshes[i].toObject();
            QCOMPARE(mesh[QStringLiteral("parent")].toInt(), window.Parents[std::size_t(i)]);
            QVERIFY(Near(VecOf(mesh[QStringLiteral("pivot")].toArray()), window.Pivots[std::size_t(i)], 5e-4));
            QVERIFY(Near(screenshot.Pivots[std::size_t(i)], window.Pivots[std::size_t(i)], 1e-9));
        }
        QCOMPARE(window.Vertices.size(), std::size_t(12));
        QCOMPARE(screenshot.Vertices.size(), window.Vertices.size());
        Vec3 low = window.Vertices[0], high = low;
        for (std::size_t i = 0; i < window.Vertices.size(); ++i) {
            QVERIFY(Near(screenshot.Vertices[i], window.Vertices[i], 1e-9));
            const Vec3 v = window.Vertices[i];
            low = {std::min(low.X, v.X), std::min(low.Y, v.Y), std::min(low.Z, v.Z)};
            high = {std::max(high.X, v.X), std::max(high.Y, v.Y), std::max(high.Z, v.Z)};
        }
        // pose's box is the box around the same vertices.
        const QJsonArray bounds = pose[QStringLiteral("bounds")].toArray();
        QVERIFY(Near(VecOf(bounds, 0), low, 5e-4));
        QVERIFY(Near(VecOf(bounds, 3), high, 5e-4));
    }
};

} // namespace

PELLOMAR_UI_TEST(RepairedPoseTest);
#include "RepairedPoseTest.moc"
