// The preview dock: opened by the menu, F5 and a double-click, following the
// tree's line and the shown WAD, counting frames by the animation's own
// numbers, playing, stepping, looping and going on into NextAnimation,
// showing static meshes and another movable's meshes, and saying once what
// it cannot show.
#include "tree/OutlineModel.h"
#include "preview/PreviewDock.h"
#include "preview/PreviewPainter.h"
#include "preview/PreviewView.h"
#include "preview/PreviewWindow.h"
#include "scene/PreviewFraming.h"
#include "preview/TexturePageImages.h"
#include "preview/TextureView.h"
#include "UiTestMain.h"
#include "support/SharedWads.h"
#include "WindowFixture.h"

#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <numbers>
#include <set>

namespace {

void Put16(std::vector<std::uint8_t>& bytes, int v) {
    bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// A quad of 2h x 2h in the XY plane, padded to a whole number of 4 bytes.
std::vector<std::uint8_t> QuadMesh(int h) {
    std::vector<std::uint8_t> b;
    for (int v : {0, 0, 0, 150, 0, 4, -h, -h, 0, h, -h, 0, h, h, 0, -h, h, 0, 0, 1, 9, 0, 1, 2, 3, 0}) Put16(b, v);
    Put16(b, 0); // the attribute and last byte of the quad
    while (b.size() % 4 != 0) Put16(b, 0);
    return b;
}

// Movable 0: two meshes hung 300 apart, with animations 0 to 2; movable 1:
// as many meshes (from a quad twice the size) and animation 3; static 0 the
// big quad.
//   0: frames 10 to 14 at rate 2, three keyframes; goes on into 2 at frame 20;
//   1: one keyframe whose entries leave Frames;
//   2: frame 20 alone; goes on into animation 3, of movable 1;
//   3: frame 0 alone.
WadFixture PreviewWad() {
    WadFixture f;
    f.MeshData = QuadMesh(100);
    const std::vector<std::uint8_t> big = QuadMesh(200);
    const auto second = std::int32_t(f.MeshData.size());
    f.MeshData.insert(f.MeshData.end(), big.begin(), big.end());
    f.MeshPointers = {0, 0, second, second};
    f.MeshTree = {0, 0, -300, 0};
    f.Movables = {MovableRec(9, 2), MovableRec(11, 2)};
    f.Movables[0].Animation = 0;
    f.Movables[1].StartMesh = 2;
    f.Movables[1].Animation = 3;
    for (int k = 0; k < 3; ++k) {
        const std::vector<std::uint16_t> keyframe = {0xFF9C, 100, 0xFE70, 0, 0xFF9C, 100, 0, std::uint16_t(-500), 0,
                                                     std::uint16_t(0x8000 | (k * 1024)), 0x4000};
        f.Frames.insert(f.Frames.end(), keyframe.begin(), keyframe.end());
    }
    TWadAnimation walk = Anim().Size(11).Frames(10, 14).Rate(2).State(3);
    walk.NextAnimation = 2;
    walk.NextFrame = 20;
    TWadAnimation stand = Anim().Size(11).Frames(20, 20).Rate(1).State(5);
    stand.NextAnimation = 3;
    f.Animations = {walk, Anim().Offset(2 * 28).Size(11).State(4), stand, Anim().Size(11).State(6)};
    TWadStaticMesh vase{};
    vase.IdObj = 12;
    vase.Mesh = 2;
    vase.VX1 = -210, vase.VX2 = 210, vase.VY1 = -220, vase.VY2 = 220, vase.VZ1 = -5, vase.VZ2 = 5;
    vase.CX1 = -100, vase.CX2 = 100;
    f.StaticMeshes = {vase};
    return f;
}

// The same with movable 0 alone: editable, so its outline lists animations and keyframes.
WadFixture SingleMovableWad() {
    WadFixture f = PreviewWad();
    f.Movables.resize(1);
    f.StaticMeshes.clear();
    return f;
}

// PreviewWad with a bitmap of 8 rows of page 0 (texel (3, 2) see-through,
// (5, 1) pure red, the rest grey) and two entries: 0 at (2, 1), 4 x 3, named
// by every polygon; 1 at (100, 0), 8 x 8, named by none.
WadFixture TexturedWad() {
    WadFixture f = SingleMovableWad();
    f.TextureBitmap.assign(8 * 768, 90);
    const auto put = [&](int u, int v, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        std::uint8_t* texel = &f.TextureBitmap[std::size_t(v * 768 + u * 3)];
        texel[0] = r, texel[1] = g, texel[2] = b;
    };
    put(3, 2, 255, 0, 255);
    put(5, 1, 255, 0, 0);
    f.Textures = {TWadTexture{{2, 1, 0, 0, 0xFF, 3, 0xFF, 2}}, TWadTexture{{100, 0, 0, 0, 0xFF, 7, 0xFF, 7}}};
    return f;
}

// The controls a user reaches with Tab.
std::vector<QWidget*> Controls(const PreviewWindow& p) {
    return {p.View,        p.ObjectPicker, p.MeshesPicker, p.AnimationPicker, p.PlayButton,
            p.FrameSlider, p.SpeedPicker,  p.AtEndPicker,  p.ViewButton,      p.TexturesButton};
}

class PreviewTest : public QObject {
    Q_OBJECT

    static PreviewWindow& Opened(TPellomarMain& w) {
        w.Commands().ShortcutActions().back()->trigger(); // the window-wide F5
        return *w.Preview;
    }

private slots:
    void F5OpensItAsADockOfTheMainWindow() {
        WindowFixture f;
        TPellomarMain& w = f.Start({f.Write(QStringLiteral("p.wad"), PreviewWad())});
        QVERIFY(f.ShowActive());
        QCOMPARE(w.MenuItem10()->text(), QStringLiteral("&Preview"));
        QCOMPARE(w.Commands().ShortcutActions().back()->shortcut(), QKeySequence(Qt::Key_F5));
        // Made with the window, hidden until asked for.
        QVERIFY(w.Preview && w.PreviewPane->isHidden());
        // Its view modes are in the View menu from the start.
        QCOMPARE(w.Commands().ViewMenu->actions().back(), w.Preview->ViewMenu->menuAction());
        // One entry named "Preview" in the View menu: the command; the modes are "Preview Drawing".
        int previews = 0;
        for (const QAction* item : w.Commands().ViewMenu->actions())
            previews += item->text().remove(QLatin1Char('&')) == QStringLiteral("Preview") ? 1 : 0;
        QCOMPARE(previews, 1);
        PreviewWindow& p = Opened(w);
        QVERIFY(p.isVisible());
        QCOMPARE(p.parentWidget(), w.PreviewPane);
        QVERIFY(!w.PreviewPane->isFloating());
        QCOMPARE(w.dockWidgetArea(w.PreviewPane), Qt::RightDockWidgetArea);
        // By index, slot name (ObjectId 9 LARA_SKIN_JOINTS, 11 LARA_CROSSBOW_LASER, IdObj 12 FURNITURE2) and number.
        const QStringList objects = {QStringLiteral("Movable 0 LARA_SKIN_JOINTS (object 9, 2 meshes)"),
                                     QStringLiteral("Movable 1 LARA_CROSSBOW_LASER (object 11, 2 meshes)"),
                                     QStringLiteral("Static 00 FURNITURE2 (object 12)")};
        for (int row = 0; row < objects.size(); ++row) QCOMPARE(p.ObjectPicker->itemText(row), objects[row]);
        QCOMPARE(p.AnimationPicker->count(), 3);
        QCOMPARE(p.AnimationPicker->itemText(0), QStringLiteral("Animation 0 (state 3, 3 keyframes)"));
        QVERIFY2(p.Problem().isEmpty(), qPrintable(p.Problem()));
        w.MenuItemClick(w.MenuItem10()); // a second time: the same dock
        QCOMPARE(w.Preview, &p);
    }

    void FollowsTheTreeLineAndOpensOnDoubleClick() {
        WindowFixture f;
        TPellomarMain& w = f.Start({f.Write(QStringLiteral("p.wad"), SingleMovableWad())});
        QVERIFY(f.ShowActive());
        // Keyframe 2 of animation 0 under "# Frames: ": a double-click opens the preview there.
        const QModelIndex frames = f.Find(QStringLiteral("# Frames: "));
        const QModelIndex keyframe = w.Outline().Model().index(2, 0, w.Outline().Model().index(0, 0, frames));
        QCOMPARE(keyframe.data().toString(), QStringLiteral("Frame 02"));
        w.TreeView->scrollTo(keyframe);
        w.TreeView->setCurrentIndex(keyframe);
        emit w.TreeView->doubleClicked(keyframe);
        QVERIFY(w.Preview && w.Preview->isVisible());
        QCOMPARE(w.Preview->Frame(), 14); // keyframe 2 of frames 10 to 14 at rate 2
        // A line of the animation shown (its line in the animation section,
        // a field of it) keeps the frame, and the playing.
        w.Preview->SetPlaying(true);
        const QModelIndex first = w.Outline().Model().index(0, 0, f.Find(QStringLiteral("# Animations: ")));
        w.TreeView->setCurrentIndex(first);
        w.TreeView->setCurrentIndex(w.Outline().Model().index(1, 0, first));
        QCOMPARE(w.Preview->Subject().Animation()->Index, 0);
        QVERIFY(w.Preview->Playing());
        w.Preview->SetPlaying(false);
        w.TreeView->setCurrentIndex(keyframe);
        QCOMPARE(w.Preview->Frame(), 14);
        w.TreeView->setCurrentIndex(first);
        QCOMPARE(w.Preview->Frame(), 14);
        // Selecting the second animation's line in the animation section follows it.
        w.TreeView->setCurrentIndex(w.Outline().Model().index(1, 0, f.Find(QStringLiteral("# Animations: "))));
        QCOMPARE(w.Preview->Subject().Animation()->Index, 1);
        QVERIFY2(w.Preview->Problem().contains(QStringLiteral("animation 1 keyframe 0 lies outside the frame data")),
                 qPrintable(w.Preview->Problem()));
    }

    void FollowsStaticMeshAndMovableLines() {
        WindowFixture f;
        TPellomarMain& w = f.Start({f.Write(QStringLiteral("p.wad"), PreviewWad())});
        QVERIFY(f.ShowActive());
        PreviewWindow& p = Opened(w);
        w.TreeView->setCurrentIndex(w.Outline().Model().index(0, 0, f.Find(QStringLiteral("# StaticMesh: "))));
        QVERIFY(p.Subject().IsStatic());
        QCOMPARE(p.ObjectPicker->currentText(), QStringLiteral("Static 00 FURNITURE2 (object 12)"));
        w.TreeView->setCurrentIndex(w.Outline().Model().index(1, 0, f.Find(QStringLiteral("# Movables: "))));
        QCOMPARE(p.Subject().Movable(), 1);
        QCOMPARE(p.Subject().Animation()->Index, 3);
    }

    void CountsFramesByTheAnimationsOwnNumbers() {
        const TWad wad = PreviewWad().Wad();
        PreviewWindow p(wad);
        QCOMPARE(p.FrameSlider->minimum(), 10);
        QCOMPARE(p.FrameSlider->maximum(), 14);
        QCOMPARE(p.FrameSlider->tickInterval(), 2); // a tick at each keyframe
        QCOMPARE(p.Frame(), 10);
        QCOMPARE(p.FrameLabel->text(), QStringLiteral("Frame 10 of 10 to 14"));
        // Steps land on keyframes, from between two on the nearer one in the
        // step's direction, and never past the first or last.
        const struct {
            int From, Delta, To;
        } steps[] = {{10, +1, 12}, {11, +1, 12}, {13, -1, 12}, {12, -1, 10}, {10, -1, 10}, {14, +1, 14}};
        for (const auto& s : steps) {
            p.SetFrame(s.From);
            p.StepKeyframe(s.Delta);
            QCOMPARE(p.Frame(), s.To);
        }
        p.SetFrame(99);
        QCOMPARE(p.Frame(), 14);
        // Frame 11 lies halfway from keyframe 0 (no turn) to keyframe 1 (a
        // quarter about Y): an eighth of a turn.
        QCOMPARE(p.Subject().FrameAt(11).Values->Rotations[0].Y, 0.125);
        QCOMPARE(p.Subject().FrameAt(12).Values->Rotations[0].Y, 0.25);
    }

    void PlaysToFrameEndThenStopsLoopsOrGoesOn() {
        const TWad wad = PreviewWad().Wad();
        PreviewWindow p(wad);
        p.SetFrame(13);
        p.SetPlaying(true);
        p.Tick();
        QCOMPARE(p.Frame(), 14);
        p.Tick(); // Loop, the default: from FrameEnd back to FrameStart
        QCOMPARE(p.Frame(), 10);

        p.SetAtEnd(PreviewWindow::AtEnd::Stop);
        p.SetFrame(14);
        p.Tick();
        QCOMPARE(p.Frame(), 14);
        QVERIFY(!p.Playing());
        p.SetPlaying(true); // from the end it starts over
        QCOMPARE(p.Frame(), 10);

        // Into NextAnimation 2 at NextFrame 20, and there it stops: its next
        // animation is another movable's.
        p.SetAtEnd(PreviewWindow::AtEnd::NextAnimation);
        p.SetFrame(14);
        p.Tick();
        QCOMPARE(p.Subject().Animation()->Index, 2);
        QCOMPARE(p.AnimationPicker->currentIndex(), 2);
        QCOMPARE(p.Frame(), 20);
        QVERIFY(p.Playing());
        p.Tick();
        QVERIFY(!p.Playing());
        QCOMPARE(p.Subject().Animation()->Index, 2);
        QCOMPARE(p.Note(), QStringLiteral("Stopped: animation 2 goes on into animation 3, which belongs to movable 1"));
    }

    void KeysPlayAndStep() {
        WindowFixture f;
        TPellomarMain& w = f.Start({f.Write(QStringLiteral("p.wad"), PreviewWad())});
        PreviewWindow& p = Opened(w);
        QVERIFY(f.ShowActive());
        p.View->setFocus();
        QTest::keyClick(p.View, Qt::Key_Right);
        QCOMPARE(p.Frame(), 12);
        QTest::keyClick(p.View, Qt::Key_Left);
        QCOMPARE(p.Frame(), 10);
        QTest::keyClick(p.View, Qt::Key_Space);
        QVERIFY(p.Playing());
        QTest::keyClick(p.View, Qt::Key_Space);
        QVERIFY(!p.Playing());
    }

    void TabReachesEveryControlAndEscClosesItOnlyWhenFloating() {
        WindowFixture f;
        TPellomarMain& w = f.Start({f.Write(QStringLiteral("p.wad"), PreviewWad())});
        PreviewWindow& p = Opened(w);
        QVERIFY(f.ShowActive());
        p.View->setFocus();
        std::set<QWidget*> reached;
        for (int i = 0; i < 40; ++i) {
            QWidget* focus = QApplication::focusWidget();
            // An editable picker's focus sits in its text field.
            if (focus && qobject_cast<QComboBox*>(focus->parentWidget())) focus = focus->parentWidget();
            reached.insert(focus);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        for (QWidget* control : Controls(p)) QVERIFY2(reached.count(control), qPrintable(control->toolTip()));

        QTest::keyClick(p.View, Qt::Key_Escape); // docked: Esc is the main window's
        QVERIFY(w.PreviewPane->isVisible());
        w.PreviewPane->setFloating(true);
        QVERIFY(QTest::qWaitForWindowExposed(w.PreviewPane));
        p.View->setFocus();
        QTest::keyClick(p.View, Qt::Key_Escape);
        QVERIFY(!w.PreviewPane->isVisible());
    }

    void ControlsStayStillAndTheProblemIsToldOnce() {
        WindowFixture f;
        TPellomarMain& w = f.Start({f.Write(QStringLiteral("p.wad"), PreviewWad())});
        PreviewWindow& p = Opened(w);
        QVERIFY(f.ShowActive());
        const auto places = [&] {
            std::vector<QRect> r;
            for (QWidget* control : Controls(p))
                if (control != p.View) r.push_back(QRect(control->mapTo(&p, QPoint()), control->size()));
            r.push_back(QRect(p.FrameLabel->mapTo(&p, QPoint()), p.FrameLabel->size()));
            return r;
        };
        const std::vector<QRect> before = places();
        p.SetPlaying(true); // Play becomes Pause
        p.SetFrame(13);
        QApplication::processEvents();
        QCOMPARE(places(), before);
        p.SetPlaying(false);
        p.ShowAnimation(1); // its keyframe leaves the frame data
        QApplication::processEvents();
        QCOMPARE(places(), before);
        QVERIFY(p.ProblemLabel->isVisible());
        QVERIFY(p.ProblemLabel->text().contains(QStringLiteral("lies outside the frame data")));
        // Nothing is posed, so nothing but the grid and the caption is drawn:
        // no red text of the problem in the picture as well.
        const QImage picture = p.View->grab().toImage();
        int red = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                red += c.red() > 200 && c.green() < 150 && c.blue() < 150;
            }
        QCOMPARE(red, 0);
    }

    void ControlsAreDisabledWithoutAWad() {
        WindowFixture f;
        TPellomarMain& w = f.Start();
        PreviewWindow& p = Opened(w);
        for (QWidget* control : Controls(p)) QVERIFY2(!control->isEnabled(), qPrintable(control->toolTip()));
        w.OpenWad(f.Write(QStringLiteral("p.wad"), PreviewWad()));
        for (QWidget* control : Controls(p))
            if (control != p.MeshesPicker) QVERIFY2(control->isEnabled(), qPrintable(control->toolTip()));
        w.OpenWad(f.Write(QStringLiteral("x.wadx"), PreviewWad())); // refused: the record is released
        QCOMPARE(p.ObjectPicker->count(), 0);
        for (QWidget* control : Controls(p)) QVERIFY2(!control->isEnabled(), qPrintable(control->toolTip()));
    }

    void SpeedSetsTheTick() {
        const TWad wad = PreviewWad().Wad();
        PreviewWindow p(wad);
        QCOMPARE(p.Speed(), 1.0);
        // The game's 30 ticks a second, and so many times as fast or as slow.
        const struct {
            int Row, Milliseconds;
        } speeds[] = {{0, 133}, {1, 67}, {2, 33}, {3, 17}, {4, 8}};
        for (const auto& s : speeds) {
            p.SpeedPicker->setCurrentIndex(s.Row);
            QCOMPARE(p.TickMilliseconds(), s.Milliseconds);
        }
    }

    void TypingInThePickerFindsTheAnimation() {
        WindowFixture f;
        TPellomarMain& w = f.Start({f.Write(QStringLiteral("p.wad"), PreviewWad())});
        PreviewWindow& p = Opened(w);
        QVERIFY(f.ShowActive());
        QLineEdit* field = p.AnimationPicker->lineEdit();
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("STATE 5")); // anywhere in the line, in any case
        QCompleter* completer = p.AnimationPicker->completer();
        QCOMPARE(completer->completionCount(), 1);
        QCOMPARE(completer->currentCompletion(), QStringLiteral("Animation 2 (state 5, 1 keyframes)"));
        QVERIFY(QTest::qWaitForWindowExposed(completer->popup()));
        QTest::keyClick(completer->popup(), Qt::Key_Down);
        QTest::keyClick(completer->popup(), Qt::Key_Return);
        QCOMPARE(p.Subject().Animation()->Index, 2);
        QCOMPARE(p.Frame(), 20);
        // Text that names nothing chooses nothing and gives way to the chosen line.
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("nothing like it"));
        QCOMPARE(p.AnimationPicker->count(), 3);
        p.View->setFocus();
        QCOMPARE(field->text(), QStringLiteral("Animation 2 (state 5, 1 keyframes)"));
        QCOMPARE(p.Subject().Animation()->Index, 2);
    }

    void ShowsStaticMeshesAndAnotherMovablesMeshes() {
        const TWad wad = PreviewWad().Wad();
        PreviewWindow p(wad);
        // Meshes from: movable 1 has as many meshes; they are twice the size.
        QCOMPARE(p.MeshesPicker->count(), 2);
        QCOMPARE(p.MeshesPicker->itemText(1), QStringLiteral("LARA_CROSSBOW_LASER (movable 1)"));
        QCOMPARE(p.Subject().Meshes().At(0)->Vertices[1].X, 100);
        p.MeshesPicker->setCurrentIndex(1);
        QCOMPARE(p.Subject().MeshesFrom(), 1);
        QCOMPARE(p.Subject().Meshes().At(0)->Vertices[1].X, 200);
        QCOMPARE(p.Subject().Animation()->Index, 0); // the rig and animation stay
        p.MeshesPicker->setCurrentIndex(0);
        QCOMPARE(p.Subject().Meshes().At(0)->Vertices[1].X, 100);

        p.ObjectPicker->setCurrentIndex(2);
        QVERIFY(p.Subject().IsStatic());
        QVERIFY(p.Subject().StaticMesh());
        QCOMPARE(p.Subject().StaticMesh()->Vertices[1].X, 200);
        QCOMPARE(p.Subject().StaticRecord().IdObj, 12);
        QVERIFY2(p.Problem().isEmpty(), qPrintable(p.Problem()));
        QVERIFY(!p.PlayButton->isEnabled() && !p.AnimationPicker->isEnabled() && !p.MeshesPicker->isEnabled());
    }

    void TheTextureViewShowsThePagesAndNamesTheRectangles() {
        const TWad wad = TexturedWad().Wad();
        const std::vector<QImage> pages = TexturePageImages(wad);
        QCOMPARE(pages.size(), std::size_t(1));
        QCOMPARE(pages[0].size(), QSize(256, 8)); // the rows the bitmap holds of the page
        QCOMPARE(qAlpha(pages[0].pixel(3, 2)), 0);
        QCOMPARE(pages[0].pixel(5, 1), qRgb(255, 0, 0));
        QCOMPARE(pages[0].pixel(6, 1), qRgb(90, 90, 90));

        PreviewWindow p(wad);
        TextureView& t = *p.Textures;
        QVERIFY(t.isHidden());
        QCOMPARE(t.Outlined(), std::vector<std::int32_t>{0}); // the shown movable's polygons all name entry 0
        for (int zoom : {1, 4}) {
            t.SetZoom(zoom);
            // The texel's middle, at any zoom: the entry around it, else the page and texel.
            const QPoint half(zoom / 2, zoom / 2);
            QCOMPARE(t.Describe(t.SheetPoint(0, 5, 3) + half), QStringLiteral("Texture 0 on page 0: x 2, y 1, 4 x 3 texels"));
            QCOMPARE(t.Describe(t.SheetPoint(0, 6, 3) + half), QStringLiteral("Page 0, texel 6, 3"));
            QCOMPARE(t.Describe(t.SheetPoint(0, 107, 7) + half), QStringLiteral("Texture 1 on page 0: x 100, y 0, 8 x 8 texels"));
            QCOMPARE(t.Describe(t.SheetPoint(0, 0, 8) + half), QString()); // below the last row
        }
        // Hovering names what is under the mouse.
        p.show();
        p.ShowTexturePage(0);
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        QWidget* sheet = t.findChild<QScrollArea*>()->widget();
        QTest::mouseMove(sheet, t.SheetPoint(0, 3, 2) + QPoint(2, 2));
        QTRY_COMPARE(t.HoverText(), QStringLiteral("Texture 0 on page 0: x 2, y 1, 4 x 3 texels"));
        // Hovering a polygon of the 3-D view names its entry too (the quads
        // face -Z: seen from behind).
        p.View->Camera().Yaw = std::numbers::pi;
        p.View->grab(); // draws, as the window does
        QString named;
        for (int y = 0; y < p.View->height() && named.isEmpty(); y += 4)
            for (int x = 0; x < p.View->width() && named.isEmpty(); x += 4) named = p.PolygonAt({x, y});
        QVERIFY2(named.startsWith(QStringLiteral("Mesh ")) &&
                     named.endsWith(QStringLiteral(", polygon 0: Texture 0 on page 0: x 2, y 1, 4 x 3 texels")),
                 qPrintable(named));
        QCOMPARE(p.PolygonAt({0, 0}), QString()); // the background names nothing

        p.ShowTextureEntry(1);
        QVERIFY(!t.isHidden());
        QCOMPARE(t.HoverText(), QStringLiteral("Texture 1 on page 0: x 100, y 0, 8 x 8 texels"));
    }

    void AFindingOnATextureEntryOrPageOpensTheTextureView() {
        WindowFixture f;
        TPellomarMain& w = f.Start({f.Write(QStringLiteral("t.wad"), TexturedWad())});
        QVERIFY(f.ShowActive());
        QVERIFY(!w.ShowTextureOf("Animation", 0)); // not a texture: nothing opens
        QVERIFY(w.PreviewPane->isHidden());
        QVERIFY(w.ShowTextureOf("Texture", 1));
        QVERIFY(w.Preview && w.Preview->isVisible() && w.Preview->Textures->isVisible());
        QCOMPARE(w.Preview->Textures->HoverText(), QStringLiteral("Texture 1 on page 0: x 100, y 0, 8 x 8 texels"));
        QVERIFY(w.ShowTextureOf("TexturePage", 0));
        QVERIFY(!w.ShowTextureOf("Texture", std::int64_t(1) << 40)); // no such entry, nothing read
    }

    void TheTextureViewOpensAtTheShownObjectsEntries() {
        WindowFixture f;
        TPellomarMain& w = f.Start({f.Write(QStringLiteral("t.wad"), TexturedWad())});
        QVERIFY(f.ShowActive());
        PreviewWindow& p = Opened(w);
        QVERIFY(!p.Textures->isVisible());
        QVERIFY(!p.Textures->Outlined().empty());
        p.TexturesButton->defaultAction()->trigger(); // opened by hand
        QVERIFY(p.Textures->isVisible());
        // Once laid out: at the entry of the object's first polygon, described under the pages.
        QTRY_VERIFY2(p.Textures->HoverText().startsWith(
                         QStringLiteral("Texture %1 on page ").arg(p.Textures->Outlined().front())),
                     qPrintable(p.Textures->HoverText()));
    }

    void ViewModesByKeyAndMenuAreRemembered() {
        WindowFixture f;
        TPellomarMain& w = f.Start({f.Write(QStringLiteral("p.wad"), PreviewWad())});
        PreviewWindow& p = Opened(w);
        QVERIFY(f.ShowActive());
        p.View->setFocus();
        QTest::keyClick(p.View, Qt::Key_3);
        QTest::keyClick(p.View, Qt::Key_K);
        QCOMPARE(p.ViewOptions(), (PreviewViewOptions{ViewMode::Wire, false, true}));
        p.ViewMenu->actions()[1]->trigger(); // Flat-shaded
        QVERIFY(p.ViewMenu->actions()[1]->isChecked() && !p.ViewMenu->actions()[2]->isChecked());
        QTest::keyClick(p.View, Qt::Key_B);
        const PreviewViewOptions chosen{ViewMode::Flat, false, false};
        QCOMPARE(p.ViewOptions(), chosen);
        const TWad wad = PreviewWad().Wad();
        PreviewWindow next(wad); // the next preview, as after a restart
        QCOMPARE(next.ViewOptions(), chosen);
        next.SetViewOptions({});
    }

    void Tut1sMovable0PlaysInTheMeshesOfMovable8() {
        if (!QFile::exists(QString::fromStdString(Tut1WadPath()))) QSKIP("tut1.wad not found");
        TWad wad = LoadedWad(Tut1WadPath());
        PreviewWindow p(wad);
        const int objects = p.ObjectPicker->count();
        QCOMPARE(objects, 109 + 11);
        QCOMPARE(p.ObjectPicker->itemText(objects - 1), QStringLiteral("Static 10 SHATTER0 (object 50)"));
        QCOMPARE(p.ObjectPicker->itemText(8), QStringLiteral("Movable 8 LARA_SKIN (object 8, 15 meshes)"));
        // Movable 0 holds the animations, movable 8 the body, with as many meshes.
        p.ShowAnimation(103, 0);
        QCOMPARE(p.Subject().Movable(), 0);
        QVERIFY(p.MeshesPicker->findData(8) > 0);
        p.ShowMeshesOf(8);
        QCOMPARE(p.Subject().MeshesFrom(), 8);
        QCOMPARE(p.Subject().Animation()->Index, 103);
        QCOMPARE(p.FrameSlider->minimum(), int(wad.Animations[103].FrameStart));
        QCOMPARE(p.FrameSlider->maximum(), int(wad.Animations[103].FrameEnd));
        QVERIFY2(p.Problem().isEmpty(), qPrintable(p.Problem()));
        FreeWad(wad);
    }

    // LARA comes with LARA_SKIN's meshes where the preview is told to (the
    // window's), and keeps her own otherwise (the screenshot tool by index).
    void Tut1sLaraWearsLaraSkinByDefault() {
        if (!QFile::exists(QString::fromStdString(Tut1WadPath()))) QSKIP("tut1.wad not found");
        TWad wad = LoadedWad(Tut1WadPath());
        PreviewWindow p(wad);
        p.ShowMovable(0);
        QCOMPARE(p.Subject().MeshesFrom(), -1);
        p.SetPlayerBodyByDefault(true);
        p.ShowMovable(8);
        QCOMPARE(p.Subject().MeshesFrom(), -1); // LARA_SKIN is the body itself
        p.ShowAnimation(103, 0);
        QCOMPARE(p.Subject().Movable(), 0);
        QCOMPARE(p.Subject().MeshesFrom(), 8);
        QCOMPARE(p.MeshesPicker->currentText(), QStringLiteral("LARA_SKIN (movable 8)"));
        QCOMPARE(p.ObjectPicker->currentText(), QStringLiteral("Movable 0 LARA (object 0, 15 meshes)"));
        // Her own meshes when chosen, also after the record is shown anew.
        p.ShowMeshesOf(-1);
        p.WadChanged();
        QCOMPARE(p.Subject().MeshesFrom(), -1);
        QCOMPARE(p.MeshesPicker->currentText(), QStringLiteral("its own"));
        FreeWad(wad);
    }

    void FollowsTheShownWad() {
        WindowFixture f;
        TPellomarMain& w = f.Start({f.Write(QStringLiteral("p.wad"), PreviewWad())});
        PreviewWindow& p = Opened(w);
        p.SetFrame(14);
        WadFixture broken = PreviewWad();
        broken.MeshPointers[1] = std::int32_t(broken.MeshData.size()) - 2; // 2 bytes before the end of MeshData
        broken.Movables.push_back(MovableRec(10, 1));
        broken.Movables.back().Animation = -1; // none of its own: movable 1 keeps its one
        w.OpenWad(f.Write(QStringLiteral("q.wad"), broken));
        QCOMPARE(p.ObjectPicker->count(), 4);
        QCOMPARE(p.Frame(), 14); // the same movable, animation and frame
        QVERIFY2(p.Problem().contains(QStringLiteral("mesh 1 (MeshPointers[1]) does not decode")), qPrintable(p.Problem()));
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
        PreviewCamera camera = FrameSubject(p.Subject()).value();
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

        // The polygon under a warm pixel is one of the rig's two quads, without a texture
        // (the picture has none); the background holds none.
        QPoint onQuad(-1, -1);
        for (int y = 0; y < image.height() && onQuad.x() < 0; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).red() > image.pixelColor(x, y).blue() + 15) {
                    onQuad = {x, y};
                    break;
                }
        const std::optional<PreviewHit> hit = draw.HitAt(onQuad);
        QVERIFY(hit);
        QVERIFY(hit->Mesh == 0 || hit->Mesh == 1);
        QCOMPARE(hit->Polygon, 0u);
        QVERIFY(!hit->Texture);
        QVERIFY(!draw.HitAt({0, 0}));
    }

    void AnotherVersionIsDrawnWithoutTextures() {
        WadFixture f = PreviewWad();
        const TWad textured = f.Wad();
        PreviewWindow p(textured);
        QVERIFY(p.Subject().Textures()->Usable);
        f.Version = 130;
        const TWad other = f.Wad();
        PreviewWindow q(other);
        QVERIFY(!q.Subject().Textures()->Usable);
        QVERIFY(FlatShadedNote(130).ends_with("version 129 only, this is version 130"));
    }
};

} // namespace

PELLOMAR_UI_TEST(PreviewTest);
#include "PreviewTest.moc"
