// Every face that reaches a command does what the session's one call does:
// for a table of small damaged WADs, the window and pellomar-cli write the
// same bytes for export, extract, the rebuild of each extract and merge
// (both ways), or refuse with the same line, and that is what the session's operation itself writes or says;
// pellomar-screenshot --preview draws the pixels of the window's preview of
// the same keyframe (same size, camera and view options) and poses what the
// session's pose gives, and what it refuses pellomar-cli pose refuses for the
// same reason.
#include "FaceRuns.h"
#include "UiTestMain.h"

#include "session/WadSession.h"
#include "support/MeshBytes.h"
#include "support/ObjectWads.h"

#include <QFile>
#include <QTest>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// A mesh of four vertices with two shades: the last two vertices have none.
std::vector<std::uint8_t> ShortShadeMesh() {
    std::vector<std::uint8_t> b;
    for (int v : {0, 0, 0, 100, 0}) Put16(b, v);
    Put16(b, 4);
    for (int v : {0, 0, 0, 100, 0, 0, 100, 100, 0, 0, 100, 0}) Put16(b, v);
    Put16(b, -2);
    Put16(b, 0);
    Put16(b, 4000);
    Put16(b, 1);
    Put16(b, 9);
    for (int c = 0; c < 4; ++c) Put16(b, c);
    Put16(b, 4);
    Put16(b, 0);
    while (b.size() % 4) b.push_back(0);
    return b;
}

struct DamagedWad {
    const char* Name;
    WadFixture Wad;
};

// ObjectsFixture (two movables, a static mesh) with one kind of damage each.
std::vector<DamagedWad> DamagedWads() {
    std::vector<DamagedWad> wads;
    {
        WadFixture f = ObjectsFixture();
        f.Animations[0].FrameStart = 5;
        f.Animations[0].FrameEnd = 2; // an end frame before its start: the outline sets it to 5
        wads.push_back({"end before start", f});
    }
    {
        WadFixture f = ObjectsFixture();
        f.Movables[1].Animation = -45; // a negative Animation on the later movable
        wads.push_back({"negative Animation", f});
    }
    {
        WadFixture f = ObjectsFixture();
        const std::vector<std::uint8_t> shorter = ShortShadeMesh();
        const auto at = std::int32_t(f.MeshData.size());
        f.MeshData.insert(f.MeshData.end(), shorter.begin(), shorter.end());
        f.MeshPointers[3] = at; // the static mesh: four vertices, two shades
        f.MeshPointers[2] = at; // and movable 1's mesh
        wads.push_back({"short shade list", f});
    }
    {
        // Movable 1 with 2,000 meshes and 65,535 keyframes that all read its
        // one stored keyframe: a few kilobytes whose export would hold 131
        // million rotations, refused by the budget; its preview reads a keyframe.
        WadFixture f = ObjectsFixture();
        constexpr int kMeshes = 2000;
        f.Movables[1].StartMesh = std::int16_t(f.MeshPointers.size());
        f.Movables[1].NumMeshes = kMeshes;
        f.MeshPointers.resize(f.MeshPointers.size() + kMeshes, 0);
        f.MeshTree.resize(4); // movable 0's group; movable 1's from word 4
        for (int m = 1; m < kMeshes; ++m) f.MeshTree.insert(f.MeshTree.end(), {0, 10, 0, 0});
        const std::size_t first = std::size_t(f.Movables[1].FrameOffset / 2);
        f.Frames.resize(std::max(f.Frames.size(), first + 9 + kMeshes), 0x4000);
        f.Animations[2].FrameStart = 0;
        f.Animations[2].FrameEnd = 65534;
        f.Animations[2].FrameRate = 1;
        f.Animations[2].FrameSize = 0;
        wads.push_back({"over-budget fan-out", f});
    }
    {
        WadFixture f = ObjectsFixture();
        f.StaticMeshes[0].Mesh = 40; // past the four mesh pointers
        f.Movables[1].StartMesh = 3; // one mesh from pointer 3: inside
        f.Movables[0].NumMeshes = 9; // nine meshes from pointer 0: past them
        wads.push_back({"reference past its array", f});
    }
    return wads;
}

// Every object, with the keyframe the preview and the screenshot show.
struct Shown {
    ObjectRef Object;
    std::int32_t Animation = 0, Keyframe = 0;
};

std::vector<ObjectRef> ObjectsOfFile(const QString& path) {
    const WadSession session(path.toStdString());
    return ObjectsOf(session.Wad());
}

QString Label(const char* wad, ObjectRef object, const char* face) {
    return QStringLiteral("%1, %2 %3: %4")
        .arg(QString::fromUtf8(wad), object.Kind == ObjectKind::Movable ? QStringLiteral("movable") : QStringLiteral("static"))
        .arg(object.Index)
        .arg(QString::fromUtf8(face));
}

#define COMPARE_FACES(label, face, session)                                                                       \
    QVERIFY2(Agrees(face, session), qPrintable((label) + QStringLiteral(": ") + Describe(face) + QStringLiteral(" but the session: ") + Describe(session)))

QStringList ObjectArguments(ObjectRef object) {
    return {object.Kind == ObjectKind::Movable ? QStringLiteral("--movable") : QStringLiteral("--static"),
            QString::number(object.Index)};
}

} // namespace

class FaceEquivalenceTest : public QObject {
    Q_OBJECT
private slots:
    void EveryFaceDoesWhatTheSessionDoes() {
        WindowFixture f;
        const QString clean = f.Write(QStringLiteral("clean.wad"), ObjectsFixture());
        f.Start({});
        for (const DamagedWad& d : DamagedWads()) {
            const QString wad = f.Write(QString::fromUtf8(d.Name).replace(QLatin1Char(' '), QLatin1Char('-')) + ".wad", d.Wad);
            CompareFacesOf(f, d.Name, wad, clean, 1);
            if (QTest::currentTestFailed()) return;
        }
    }
};

void CompareFacesOf(WindowFixture& f, const char* name, const QString& wad, const QString& other, int everyNthPicture) {
    f.Window->OpenWad(wad);
    QCOMPARE(f.Window->ShownFile(), wad);
    const QString out = f.PathOf(QStringLiteral("out"));
    const std::vector<ObjectRef> objects = ObjectsOfFile(wad);
    int picture = 0;
    for (const ObjectRef& object : objects) {
        const QString glb = out + QStringLiteral(".glb"), extract = out + QStringLiteral(".wad");
        const FaceOutcome exported = SessionExport(wad, object, glb);
        COMPARE_FACES(Label(name, object, "CLI export"), CliRun(QStringList{"export", wad} << ObjectArguments(object) << "-o" << glb, glb), exported);
        COMPARE_FACES(Label(name, object, "window export"), WindowExport(f, object, glb), exported);
        const FaceOutcome extracted = SessionExtract(wad, object, extract);
        COMPARE_FACES(Label(name, object, "CLI extract"), CliRun(QStringList{"extract", wad} << ObjectArguments(object) << "-o" << extract, extract), extracted);
        COMPARE_FACES(Label(name, object, "window extract"), WindowExtract(f, wad, object, extract), extracted);
        if (extracted.Written) {
            // The extract is a WAD of one object: rebuilt by the window (F10, then Ctrl+S) and by the command line.
            const QString single = out + QStringLiteral("-single.wad"), rebuilt = out + QStringLiteral("-rebuilt.wad");
            QFile file(single);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(extracted.Bytes) == extracted.Bytes.size());
            file.close();
            const FaceOutcome session = SessionRebuild(single, rebuilt);
            COMPARE_FACES(Label(name, object, "CLI rebuild of its extract"), CliRun({"rebuild", single, "-o", rebuilt}, rebuilt), session);
            const FaceOutcome window = WindowRebuild(f, single, rebuilt);
            if (session.Refusal.contains(QStringLiteral("not rebuilt: it holds")))
                QVERIFY2(!window.Written, qPrintable(Label(name, object, "window rebuild of a WAD not editable")));
            else
                COMPARE_FACES(Label(name, object, "window rebuild of its extract"), window, session);
            f.Window->OpenWad(wad);
            QFile::remove(single);
        }

        if (picture++ % everyNthPicture != 0) continue;
        // The preview and the screenshot tool of the first keyframe of the
        // movable's first animation (its second keyframe when it has one).
        std::optional<std::int32_t> staticMesh;
        std::int32_t animation = 0, keyframe = 0;
        QStringList pose;
        if (object.Kind == ObjectKind::Static) {
            staticMesh = std::int32_t(object.Index);
        } else {
            const WadSession session(wad.toStdString());
            const TWad& record = session.Wad();
            animation = record.Movables[std::size_t(object.Index)].Animation;
            if (animation < 0) animation = 0;
            keyframe = 1;
            const std::string count = CliRun({"pose", wad, "--movable", QString::number(object.Index), "--animation",
                                              QString::number(animation), "--frame", "1"},
                                             {}).Refusal.toStdString();
            if (count.find("does not exist: the animation has 1 keyframes") != std::string::npos) keyframe = 0;
            pose = {"pose", wad, "--movable", QString::number(object.Index), "--animation", QString::number(animation),
                    "--frame", QString::number(keyframe)};
        }
        QString shotError;
        const QImage shot = ScreenshotPicture(wad, staticMesh, std::int32_t(object.Index), animation, keyframe,
                                              out + QStringLiteral(".png"), shotError);
        // What the screenshot tool refuses, pose refuses with the same line.
        if (shot.isNull() && !pose.isEmpty()) QCOMPARE(shotError, CliRun(pose, {}).Refusal);
        // The tool draws the session's render, or refuses as it refuses.
        QString renderError;
        const QImage render = SessionRenderPicture(wad, staticMesh, std::int32_t(object.Index), animation, keyframe,
                                                   renderError);
        QCOMPARE(renderError, shotError.isEmpty() || !shot.isNull() ? QString() : shotError);
        QVERIFY2(render == shot, qPrintable(Label(name, object, "session's render and screenshot pixels")));
        if (shot.isNull()) continue;
        const QImage window = WindowPreviewPicture(f, staticMesh, std::int32_t(object.Index), animation, keyframe);
        QVERIFY2(window == shot, qPrintable(Label(name, object, "preview and screenshot pixels")));
        // The preview poses what the session's pose gives, to the last bit.
        if (!staticMesh)
            QCOMPARE(WindowPreviewPose(f, std::int32_t(object.Index), animation, keyframe),
                     SessionPose(wad, std::int32_t(object.Index), animation, keyframe));
    }
    // Merge both ways: this WAD into the other and the other into this one.
    for (const auto& [into, from] : {std::pair{wad, other}, std::pair{other, wad}}) {
        const QString merged = out + QStringLiteral("-merged.wad");
        const FaceOutcome session = SessionMerge(into, from, merged);
        const QString label = QStringLiteral("%1: merge %2 into %3").arg(QString::fromUtf8(name), from, into);
        COMPARE_FACES(label + " (CLI)", CliRun({"merge", "--into", into, from, "--replace", "-o", merged}, merged), session);
        COMPARE_FACES(label + " (window)", WindowMerge(f, into, from, merged), session);
    }
}

PELLOMAR_UI_TEST(FaceEquivalenceTest);
#include "FaceEquivalenceTest.moc"
