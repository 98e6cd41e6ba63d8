// The problems panel on the sample WAD: F8 and Shift+F8, Ctrl+Shift+P, a
// double-click, the details line and the marks of the repaired lines.
#include "tree/OutlineModel.h"
#include "tree/OutlinePictureDelegate.h"
#include "inspector/ProblemsPanel.h"
#include "preview/PreviewDock.h"
#include "UiTestMain.h"
#include "WindowFixture.h"
#include "session/WadSession.h"
#include "support/OperationFixtures.h"
#include "support/SharedWads.h"
#include "support/WadFixture.h"

#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

namespace {
QString Text(const QModelIndex& index) { return index.data().toString(); }
QString Demo() { return QString::fromStdString(DemoWadPath()); }
} // namespace

class ProblemsPanelTest : public QObject {
    Q_OBJECT
private slots:
    void F8GoesToTheRepairedValuesOfTheSample() {
        WindowFixture f;
        TPellomarMain& w = f.Start({Demo()});
        QVERIFY(f.ShowActive());
        QVERIFY(w.Inspector().Problems()->isVisible());
        // The two repairs, then the bitmap's short page (32 rows) and the unused texture entry 3.
        QCOMPARE(w.Inspector().Problems()->ShowButton->text(), QStringLiteral("Problems: 3 warnings, 1 note"));
        QVERIFY(!w.Inspector().Problems()->IsOpen()); // only its header line until asked

        // From the selected line, the mesh tree's first mesh: the next
        // problem is in the mesh tree, and the ones after wrap round to the
        // top: the texture table and size (the outline lists no entry or
        // page of them), then the animations.
        QTest::keyClick(&w, Qt::Key_F8);
        const QModelIndex mesh = w.TreeView->currentIndex();
        QVERIFY(Text(mesh).startsWith(QStringLiteral("Mesh 07: (7,")));
        QTest::keyClick(&w, Qt::Key_F8);
        QCOMPARE(Text(w.TreeView->currentIndex()), QStringLiteral("Texture Table: ***"));
        QTest::keyClick(&w, Qt::Key_F8);
        const QModelIndex size = w.TreeView->currentIndex();
        QCOMPARE(Text(size), QStringLiteral("Texture Size: 24576")); // 32 rows of 768 bytes: a short page
        QTest::keyClick(&w, Qt::Key_F8);
        const QModelIndex frameEnd = w.TreeView->currentIndex();
        QCOMPARE(Text(frameEnd), QStringLiteral("FrameEnd: 76"));
        QCOMPARE(Text(frameEnd.parent()), QStringLiteral("Animation 04"));
        QVERIFY(w.TreeView->isExpanded(frameEnd.parent()));
        QCOMPARE(w.Inspector().Problems()->CurrentRow(), 0);
        QTest::keyClick(&w, Qt::Key_F8, Qt::ShiftModifier);
        QCOMPARE(w.TreeView->currentIndex(), size);
        w.TreeView->setCurrentIndex(f.Find(QStringLiteral("Version: ")));
        QTest::keyClick(&w, Qt::Key_F8, Qt::ShiftModifier); // wraps round backwards
        QCOMPARE(w.TreeView->currentIndex(), mesh);

        // A line chosen by hand is where the next step starts.
        w.TreeView->setCurrentIndex(f.Find(QStringLiteral("# Animations: ")));
        QTest::keyClick(&w, Qt::Key_F8);
        QCOMPARE(w.TreeView->currentIndex(), frameEnd);
        w.TreeView->setCurrentIndex(f.Find(QStringLiteral("# State Changes: ")));
        QTest::keyClick(&w, Qt::Key_F8, Qt::ShiftModifier);
        QCOMPARE(w.TreeView->currentIndex(), frameEnd);
        QVERIFY(f.Desktop.Errors.isEmpty());
    }

    void CtrlShiftPShowsTheListAndTheDetailsLine() {
        WindowFixture f;
        TPellomarMain& w = f.Start({Demo()});
        QVERIFY(f.ShowActive());
        const int treeHeight = w.TreeView->height();
        QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(w.Inspector().Problems()->IsOpen());
        QVERIFY(w.Inspector().Problems()->ShowButton->isChecked());
        QTRY_VERIFY(w.TreeView->height() < treeHeight);
        QCOMPARE(w.Inspector().Problems()->List->count(), 4);
        QVERIFY(w.Inspector().Problems()->List->item(0)->text().startsWith(QStringLiteral("Animation 4: FrameEnd 75")));
        // The splitter above it makes the list as tall as wanted.
        const QList<int> sizes = w.Splitter->sizes();
        w.Splitter->setSizes({sizes[0] - 100, sizes[1] + 100});
        QCOMPARE(w.Inspector().Problems()->height(), sizes[1] + 100);

        // A double-click goes to the finding's line and gives the tree the keys.
        QTRY_VERIFY(w.Inspector().Problems()->List->viewport()->height() > 20);
        const QRect second = w.Inspector().Problems()->List->visualItemRect(w.Inspector().Problems()->List->item(1));
        // The view takes a double-click only after the press of its first click.
        QTest::mouseClick(w.Inspector().Problems()->List->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
        QTest::mouseDClick(w.Inspector().Problems()->List->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
        QVERIFY(Text(w.TreeView->currentIndex()).startsWith(QStringLiteral("Mesh 07: (7,")));
        QTRY_VERIFY(w.TreeView->hasFocus());
        // So does Enter on a row of the list.
        w.Inspector().Problems()->List->setFocus();
        w.Inspector().Problems()->List->setCurrentRow(0);
        QTest::keyClick(w.Inspector().Problems()->List, Qt::Key_Return);
        QCOMPARE(Text(w.TreeView->currentIndex()), QStringLiteral("FrameEnd: 76"));
        QTRY_VERIFY(w.TreeView->hasFocus());

        // The details of the selected line: the sample's FrameEnd of
        // animation 4 is at 26418 (24 bytes of version and counts, 32 of texture table,
        // 24576 of bitmap, 32 of mesh pointers, 1568 of mesh data, four
        // animations of 40 and 26 into the fifth); the file holds 75 there,
        // repaired to 76 in the record.
        w.TreeView->setCurrentIndex(f.Find(QStringLiteral("FrameEnd: 76")));
        QCOMPARE(w.Inspector().Problems()->Details->text(),
                 QStringLiteral("Animation 4, FrameEnd: offset 0x6732 (26418), 2 bytes in the file: 4B 00, repaired to 4C 00"));
        // A mesh-tree group whose flag was repaired: the file's 7 where the record now holds 0.
        w.TreeView->setCurrentIndex(f.Find(QStringLiteral("Mesh 07: (7,")));
        QVERIFY2(w.Inspector().Problems()->Details->text().endsWith(
                     QStringLiteral(", 16 bytes in the file: 07 00 00 00 00 00 00 00 00 00 00 00 B0 FF FF FF, repaired to "
                                    "00 00 00 00 00 00 00 00 00 00 00 00 B0 FF FF FF")),
                 qPrintable(w.Inspector().Problems()->Details->text()));
        // A line the outline did not repair shows the bytes as they are.
        w.TreeView->setCurrentIndex(f.Find(QStringLiteral("FrameStart: ")));
        QVERIFY2(w.Inspector().Problems()->Details->text().contains(QStringLiteral(", 2 bytes: ")),
                 qPrintable(w.Inspector().Problems()->Details->text()));

        QTest::mouseClick(w.Inspector().Problems()->ShowButton, Qt::LeftButton);
        QVERIFY(!w.Inspector().Problems()->IsOpen());
        QTRY_COMPARE(w.TreeView->height(), treeHeight); // the layout takes the room back
    }

    void ALongDetailsLineNeverSqueezesThePreview() {
        WindowFixture f;
        TPellomarMain& w = f.Start({Demo()});
        QVERIFY(f.ShowActive());
        f.OpenPreview();
        QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier); // the details line shows
        QTRY_VERIFY(w.Inspector().Problems()->Details->isVisible());
        QTest::qWait(50);
        const int width = w.PreviewPane->width();
        const int windowWidth = w.width();
        const QString longLine = QStringLiteral("Animation 4, FrameEnd: offset 0x6732 (26418), ") + QString(400, QLatin1Char('x'));
        w.Inspector().Problems()->SetDetails(longLine);
        QTest::qWait(50);
        QCOMPARE(w.PreviewPane->width(), width);
        QCOMPARE(w.width(), windowWidth);
        // What the outline's side asks for is not the line's length.
        QVERIFY(w.centralWidget()->minimumSizeHint().width() < 400);
        QCOMPARE(w.Inspector().Problems()->Details->toolTip(), longLine);
    }

    void RepairedLinesAreMarkedWithWhatWasRepaired() {
        WindowFixture f;
        TPellomarMain& w = f.Start({Demo()});
        const QModelIndex frameEnd = f.Find(QStringLiteral("FrameEnd: 76"));
        QVERIFY(w.Inspector().Repaired(frameEnd));
        QVERIFY(!w.Inspector().Repaired(f.Find(QStringLiteral("FrameStart: 76"))));
        QVERIFY(w.Inspector().LineToolTip(frameEnd, false).startsWith(QStringLiteral("Repaired by the outline: FrameEnd was 75, now 76\n"
                                                                         "Animation 4, FrameEnd: offset 0x6732")));
        const QModelIndex mesh = f.Find(QStringLiteral("Mesh 07: (7,"));
        QVERIFY(w.Inspector().Repaired(mesh));
        QVERIFY(w.Inspector().LineToolTip(mesh, false).startsWith(QStringLiteral("Repaired by the outline: NestingFlag was 7, now 0")));
    }

    // A full outline that stops midway has made the repairs before the stop:
    // the marks show those the session says the record holds, the title
    // marks nothing that Save cannot keep (a record whose outline stopped is
    // not saved), and the commands see the record itself, each repair made
    // once, as before the build.
    void AStoppedOutlineMarksTheRepairsTheRecordHolds() {
        WindowFixture f;
        const QString path = f.Write(QStringLiteral("stops.wad"), StoppedOutlineFixture());
        TPellomarMain& w = f.Start({path});
        QCOMPARE(f.Desktop.Errors.size(), 1); // the stop: animation 1 has no keyframe count
        QVERIFY2(f.Desktop.Errors.front().contains(QStringLiteral("Animation 1")), qPrintable(f.Desktop.Errors.front()));
        const WadSession& session = w.Session();
        QCOMPARE(session.RepairsInRecord().size(), std::size_t(2));
        QVERIFY(session.RepairsMade());
        QVERIFY(session.PendingRepairs().empty());

        // The flag of Mesh 01 and, in the animation section built before the
        // keyframe section repaired it, animation 0's FrameEnd 65535.
        const QModelIndex mesh = f.Find(QStringLiteral("Mesh 01: (9,"));
        QVERIFY(w.Inspector().Repaired(mesh));
        QVERIFY(w.Inspector().LineToolTip(mesh, false).startsWith(QStringLiteral("Repaired by the outline: NestingFlag was 9, now 0")));
        const QModelIndex frameEnd = f.Find(QStringLiteral("FrameEnd: 65535"));
        QCOMPARE(frameEnd.parent().data().toString(), QStringLiteral("Animation 00"));
        QVERIFY(w.Inspector().Repaired(frameEnd));
        QVERIFY(w.Inspector().LineToolTip(frameEnd, false).startsWith(QStringLiteral("Repaired by the outline: FrameEnd was 65535, now 0")));
        QVERIFY(!w.Inspector().Repaired(f.Find(QStringLiteral("FrameStart: 4"))));

        QVERIFY(!w.WadEditable());
        QVERIFY(!w.isWindowModified());
        QCOMPARE(w.windowTitle(), QStringLiteral("stops.wad[*] \u2014 Pellomar v1.0"));

        const RecordView view = session.CommandView();
        QCOMPARE(view.Animations.data(), w.Wad.Animations.data());
        QCOMPARE(view.Animations[0].FrameEnd, 0);
        QCOMPARE(view.MeshTree[0], 0);
        QCOMPARE(w.Wad.Animations[0].FrameEnd, 0);

        // Built again in full, the outline stops at the same place; only
        // the repair the first build's values call for is new.
        w.FullOutlineCommand();
        QCOMPARE(f.Desktop.Errors.size(), 2);
        QCOMPARE(w.Wad.Animations[0].FrameEnd, 4);
        QCOMPARE(session.RepairsInRecord().size(), std::size_t(3));
        QVERIFY(w.Inspector().LineToolTip(f.Find(QStringLiteral("FrameEnd: 4")), false)
                    .startsWith(QStringLiteral("Repaired by the outline: FrameEnd was 65535, now 0\n"
                                               "Repaired by the outline: FrameEnd was 0, now 4\n")));
    }

    void QuickLoadFormAndNoWad() {
        WindowFixture f;
        TPellomarMain& w = f.Start();
        QVERIFY(f.ShowActive());
        QVERIFY(w.Inspector().Problems()->isHidden()); // nothing open: the design as it is
        QTest::keyClick(&w, Qt::Key_F8);
        QVERIFY(!w.TreeView->currentIndex().isValid());

        w.QuickLoadSB->setChecked(true);
        w.OpenWad(Demo());
        QTest::keyClick(&w, Qt::Key_F8);
        QCOMPARE(Text(w.TreeView->currentIndex()), QStringLiteral("Texture Table: ***"));
        QTest::keyClick(&w, Qt::Key_F8);
        QCOMPARE(Text(w.TreeView->currentIndex()), QStringLiteral("Texture Size: 24576"));
        QTest::keyClick(&w, Qt::Key_F8);
        // No animation items in quick-load form: the section's line.
        QVERIFY(Text(w.TreeView->currentIndex()).startsWith(QStringLiteral("# Animations: ")));
        QVERIFY(!w.Inspector().Repaired(w.TreeView->currentIndex()));

        w.OpenWad(f.PathOf(QStringLiteral("w.txt"))); // refused: no WAD shown
        QVERIFY(w.Inspector().Problems()->isHidden());
    }

    // A finding about a movable names its slot, as check's lines do.
    void AMovablesFindingNamesItsSlot() {
        WadFixture damaged = WadFixture::SingleObject(2);
        damaged.Movables.push_back(MovableRec(8, 2));
        damaged.Movables.back().Animation = -45; // neither -1 nor an animation
        WindowFixture f;
        TPellomarMain& w = f.Start();
        w.QuickLoadSB->setChecked(true);
        w.OpenWad(f.Write(QStringLiteral("d.wad"), damaged));
        QListWidget& list = *w.Inspector().Problems()->List;
        QStringList lines;
        for (int row = 0; row < list.count(); ++row) lines << list.item(row)->text();
        QVERIFY2(!lines.filter(QStringLiteral("Movable 1 (ObjectId 8, LARA_SKIN): Animation -45")).isEmpty(),
                 qPrintable(lines.join(QLatin1Char('\n'))));
    }
};

PELLOMAR_UI_TEST(ProblemsPanelTest);
#include "ProblemsPanelTest.moc"
