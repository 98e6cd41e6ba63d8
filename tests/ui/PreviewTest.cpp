// The preview window: opened by the menu, F5 and a double-click, following
// the tree's line and the shown WAD, playing at FrameRate ticks a keyframe,
// stepping and looping, and saying what it cannot show.
#include "tree/OutlineModel.h"
#include "preview/PreviewPainter.h"
#include "preview/PreviewView.h"
#include "preview/PreviewWindow.h"
#include "UiTestMain.h"
#include "WindowFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTreeView>

#include <numbers>

namespace {

void Put16(std::vector<std::uint8_t>& bytes, int v) {
    bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// A quad of 200 x 200 in the XY plane, 40 bytes.
std::vector<std::uint8_t> QuadMesh() {
    std::vector<std::uint8_t> b;
    for (int v : {0, 0, 0, 150, 0, 4, -100, -100, 0, 100, -100, 0, 100, 100, 0, -100, 100, 0, 0, 1, 9, 0, 1, 2, 3, 0})
        Put16(b, v);
    Put16(b, 0);
    return b;
}

// One movable of two meshes hung 300 apart. Animation 0: frames 0 to 4 at rate
// 2, three keyframes; animation 1: one keyframe whose entries leave Frames.
WadFixture PreviewWad() {
    WadFixture f;
    f.MeshData = QuadMesh();
    f.MeshPointers = {0, 0};
    f.MeshTree = {0, 0, -300, 0};
    f.Movables = {MovableRec(9, 2)};
    f.Movables[0].Animation = 0;
    for (int k = 0; k < 3; ++k) {
        const std::vector<std::uint16_t> keyframe = {0xFF9C, 100, 0xFE70, 0, 0xFF9C, 100, 0, std::uint16_t(-500), 0,
                                                     std::uint16_t(0x8000 | (k * 1024)), 0x4000};
        f.Frames.insert(f.Frames.end(), keyframe.begin(), keyframe.end());
    }
    f.Animations = {Anim().Size(11).Frames(0, 4).Rate(2).State(3), Anim().Offset(2 * 28).Size(11).State(4)};
    return f;
}

class PreviewTest : public QObject {
    Q_OBJECT

    static PreviewWindow& Opened(TPellomarMain& w) {
        w.ShortcutActions().back()->trigger(); // the window-wide F5
        return *w.Preview;
    }

private slots:
    void MenuItemAndF5OpenIt() {
        WindowFixture f;
        TPellomarMain& w = f.Start({f.Write(QStringLiteral("p.wad"), PreviewWad())});
        QCOMPARE(w.MenuItem10->text(), QStringLiteral("&Preview"));
        QCOMPARE(w.MenuItem10->shortcut(), QKeySequence(Qt::Key_F5));
        QCOMPARE(w.ShortcutActions().back()->shortcut(), QKeySequence(Qt::Key_F5));
        QVERIFY(!w.Preview);
        PreviewWindow& p = Opened(w);
        QVERIFY(p.isVisible());
        QCOMPARE(p.MovablePicker->count(), 1);
        QCOMPARE(p.AnimationPicker->count(), 2);
        QCOMPARE(p.AnimationPicker->itemText(0), QStringLiteral("Animation 0 (state 3, 3 keyframes)"));
        QCOMPARE(p.Subject().FrameCount(), 5);
        QVERIFY2(p.Problem().isEmpty(), qPrintable(p.Problem()));
        w.MenuItemClick(w.MenuItem10); // a second time: the same window
        QCOMPARE(w.Preview, &p);
    }

    void FollowsTheTreeLineAndOpensOnDoubleClick() {
        WindowFixture f;
        TPellomarMain& w = f.Start({f.Write(QStringLiteral("p.wad"), PreviewWad())});
        // Keyframe 2 of animation 0 under "# Frames: ": a double-click opens the preview there.
        const QModelIndex frames = f.Find(QStringLiteral("# Frames: "));
        const QModelIndex keyframe = w.Model().index(2, 0, w.Model().index(0, 0, frames));
        QCOMPARE(keyframe.data().toString(), QStringLiteral("Frame 02"));
        w.TreeView->scrollTo(keyframe);
        w.TreeView->setCurrentIndex(keyframe);
        emit w.TreeView->doubleClicked(keyframe);
        QVERIFY(w.Preview && w.Preview->isVisible());
        QCOMPARE(w.Preview->Frame(), 4); // keyframe 2 at rate 2
        // Selecting the second animation's line in the animation section follows it.
        w.TreeView->setCurrentIndex(w.Model().index(1, 0, f.Find(QStringLiteral("# Animations: "))));
        QCOMPARE(w.Preview->Subject().Animation()->Index, 1);
        QVERIFY2(w.Preview->Problem().contains(QStringLiteral("animation 1 keyframe 0 lies outside the frame data")),
                 qPrintable(w.Preview->Problem()));
    }

    void PlaysStepsAndLoops() {
        WindowFixture f;
        TPellomarMain& w = f.Start({f.Write(QStringLiteral("p.wad"), PreviewWad())});
        PreviewWindow& p = Opened(w);
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        p.View->setFocus();
        QTest::keyClick(p.View, Qt::Key_Right);
        QCOMPARE(p.Frame(), 2);
        QTest::keyClick(p.View, Qt::Key_Left);
        QCOMPARE(p.Frame(), 0);
        QTest::keyClick(p.View, Qt::Key_Space);
        QVERIFY(p.Playing());
        QTest::keyClick(p.View, Qt::Key_Space);
        QVERIFY(!p.Playing());

        // A tick is a frame; from the last frame a loop starts over, else playing stops.
        p.SetFrame(3);
        p.SetPlaying(true);
        p.Tick();
        QCOMPARE(p.Frame(), 4);
        p.Tick();
        QCOMPARE(p.Frame(), 0);
        p.LoopBox->setChecked(false);
        p.SetFrame(4);
        p.Tick();
        QCOMPARE(p.Frame(), 4);
        QVERIFY(!p.Playing());

        // Frame 1 lies halfway from keyframe 0 (no turn) to keyframe 1 (a
        // quarter about Y): an eighth of a turn.
        p.SetFrame(1);
        const PreviewFrame between = p.Subject().FrameAt(1);
        QVERIFY(between.Values);
        QCOMPARE(between.Values->Rotations[0].Y, 0.125);
        QCOMPARE(p.Subject().FrameAt(2).Values->Rotations[0].Y, 0.25);
    }

    void FollowsTheShownWad() {
        WindowFixture f;
        TPellomarMain& w = f.Start({f.Write(QStringLiteral("p.wad"), PreviewWad())});
        PreviewWindow& p = Opened(w);
        p.SetFrame(4);
        WadFixture broken = PreviewWad();
        broken.MeshPointers = {0, 38}; // mesh 1 starts 2 bytes before the end of MeshData
        broken.Movables.push_back(MovableRec(10, 1));
        broken.Movables.back().Animation = -1; // none of its own: movable 0 keeps both
        w.OpenWad(f.Write(QStringLiteral("q.wad"), broken));
        QCOMPARE(p.MovablePicker->count(), 2);
        QCOMPARE(p.Frame(), 4); // the same movable, animation and frame
        QVERIFY2(p.Problem().contains(QStringLiteral("mesh 1 (MeshPointers[1]) does not decode")), qPrintable(p.Problem()));
        w.OpenWad(f.Write(QStringLiteral("x.wadx"), broken)); // refused: the record is released
        QCOMPARE(p.MovablePicker->count(), 0);
    }

    void DrawsTheMeshesSkeletonAndGrid() {
        const TWad wad = PreviewWad().Wad();
        PreviewWindow p(wad);
        QImage image(400, 300, QImage::Format_RGB32);
        QPainter painter(&image);
        PreviewPainter draw;
        const PreviewFrame frame = p.Subject().KeyframeAt(0);
        PreviewPicture picture;
        picture.Rig = &p.Subject().Rig();
        picture.Meshes = &p.Subject().Meshes();
        picture.Posed = &*frame.Posed;
        PreviewCamera camera = FrameCamera(*frame.Posed, p.Subject().Meshes());
        camera.Yaw = std::numbers::pi; // the quads run clockwise seen from behind: they face -Z
        draw.Draw(painter, image.rect(), picture, camera);
        painter.end();
        // The lit quads are the only warm colour: background and grid are
        // blue-grey, the skeleton cyan.
        int warm = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                warm += c.red() > c.blue() + 15;
            }
        QVERIFY2(warm > 2000, qPrintable(QString::number(warm)));
    }
};

} // namespace

PELLOMAR_UI_TEST(PreviewTest);
#include "PreviewTest.moc"
