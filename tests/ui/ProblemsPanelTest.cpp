// The problems panel on the sample WAD: F8 and Shift+F8, Ctrl+Shift+P, a
// double-click, the details line and the marks of the repaired lines.
#include "tree/OutlineModel.h"
#include "tree/OutlinePictureDelegate.h"
#include "inspector/ProblemsPanel.h"
#include "UiTestMain.h"
#include "WindowFixture.h"
#include "support/SharedWads.h"

#include <QLabel>
#include <QListWidget>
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
        QVERIFY(w.Problems->isVisible());
        // The two repairs, then the bitmap's short page (32 rows) and the unused texture entry 3.
        QCOMPARE(w.Problems->ShowButton->text(), QStringLiteral("Problems: 3 warnings, 1 note"));
        QVERIFY(!w.Problems->IsOpen()); // only its header line until asked

        QTest::keyClick(&w, Qt::Key_F8);
        const QModelIndex frameEnd = w.TreeView->currentIndex();
        QCOMPARE(Text(frameEnd), QStringLiteral("FrameEnd: 76"));
        QCOMPARE(Text(frameEnd.parent()), QStringLiteral("Animation 04"));
        QVERIFY(w.TreeView->isExpanded(frameEnd.parent()));
        QTest::keyClick(&w, Qt::Key_F8);
        QVERIFY(Text(w.TreeView->currentIndex()).startsWith(QStringLiteral("Mesh 07: (7,")));
        QTest::keyClick(&w, Qt::Key_F8, Qt::ShiftModifier);
        QCOMPARE(w.TreeView->currentIndex(), frameEnd);
        QTest::keyClick(&w, Qt::Key_F8, Qt::ShiftModifier); // wraps round
        QCOMPARE(w.Problems->CurrentRow(), 3);
        QVERIFY(f.Desktop.Errors.isEmpty());
    }

    void CtrlShiftPShowsTheListAndTheDetailsLine() {
        WindowFixture f;
        TPellomarMain& w = f.Start({Demo()});
        QVERIFY(f.ShowActive());
        const int treeHeight = w.TreeView->height();
        QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(w.Problems->IsOpen());
        QVERIFY(w.Problems->ShowButton->isChecked());
        QVERIFY(w.TreeView->height() < treeHeight);
        QCOMPARE(w.Problems->List->count(), 4);
        QVERIFY(w.Problems->List->item(0)->text().startsWith(QStringLiteral("Animation 4: FrameEnd 75")));

        // A double-click goes to the finding's line and gives the tree the keys.
        QTRY_VERIFY(w.Problems->List->viewport()->height() > 20);
        const QRect second = w.Problems->List->visualItemRect(w.Problems->List->item(1));
        // The view takes a double-click only after the press of its first click.
        QTest::mouseClick(w.Problems->List->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
        QTest::mouseDClick(w.Problems->List->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
        QVERIFY(Text(w.TreeView->currentIndex()).startsWith(QStringLiteral("Mesh 07: (7,")));
        QTRY_VERIFY(w.TreeView->hasFocus());

        // The details of the selected line: the sample's FrameEnd of
        // animation 4 is at 26418 (24 bytes of version and counts, 32 of texture table,
        // 24576 of bitmap, 32 of mesh pointers, 1568 of mesh data, four
        // animations of 40 and 26 into the fifth); the file holds 75 there,
        // repaired to 76 in the record.
        w.TreeView->setCurrentIndex(f.Find(QStringLiteral("FrameEnd: 76")));
        QCOMPARE(w.Problems->Details->text(),
                 QStringLiteral("Animation 4, FrameEnd: offset 0x6732 (26418), 2 bytes in the file: 4B 00, repaired to 4C 00"));
        // A line the outline did not repair shows the bytes as they are.
        w.TreeView->setCurrentIndex(f.Find(QStringLiteral("FrameStart: ")));
        QVERIFY2(w.Problems->Details->text().contains(QStringLiteral(", 2 bytes: ")),
                 qPrintable(w.Problems->Details->text()));

        QTest::mouseClick(w.Problems->ShowButton, Qt::LeftButton);
        QVERIFY(!w.Problems->IsOpen());
        QCOMPARE(w.TreeView->height(), treeHeight);
    }

    void RepairedLinesAreMarkedWithWhatWasRepaired() {
        WindowFixture f;
        TPellomarMain& w = f.Start({Demo()});
        const QModelIndex frameEnd = f.Find(QStringLiteral("FrameEnd: 76"));
        QVERIFY(w.Repaired(frameEnd));
        QVERIFY(!w.Repaired(f.Find(QStringLiteral("FrameStart: 76"))));
        QVERIFY(w.LineToolTip(frameEnd, false).startsWith(QStringLiteral("Repaired by the outline: FrameEnd was 75, now 76\n"
                                                                         "Animation 4, FrameEnd: offset 0x6732")));
        const QModelIndex mesh = f.Find(QStringLiteral("Mesh 07: (7,"));
        QVERIFY(w.Repaired(mesh));
        QVERIFY(w.LineToolTip(mesh, false).startsWith(QStringLiteral("Repaired by the outline: NestingFlag was 7, now 0")));
    }

    void QuickLoadFormAndNoWad() {
        WindowFixture f;
        TPellomarMain& w = f.Start();
        QVERIFY(f.ShowActive());
        QVERIFY(w.Problems->isHidden()); // nothing open: the design as it is
        QTest::keyClick(&w, Qt::Key_F8);
        QVERIFY(!w.TreeView->currentIndex().isValid());

        w.QuickLoadSB->setChecked(true);
        w.OpenWad(Demo());
        QTest::keyClick(&w, Qt::Key_F8);
        // No animation items in quick-load form: the section's line.
        QVERIFY(Text(w.TreeView->currentIndex()).startsWith(QStringLiteral("# Animations: ")));
        QVERIFY(!w.Repaired(w.TreeView->currentIndex()));

        w.OpenWad(f.PathOf(QStringLiteral("w.txt"))); // refused: no WAD shown
        QVERIFY(w.Problems->isHidden());
    }
};

PELLOMAR_UI_TEST(ProblemsPanelTest);
#include "ProblemsPanelTest.moc"
