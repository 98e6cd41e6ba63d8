// The find bar over the sample WAD's outline, driven by its keys, and Copy
// Subtree from the context menu.
#include "inspector/FindBar.h"
#include "tree/OutlineModel.h"
#include "UiTestMain.h"
#include "WindowFixture.h"
#include "support/SharedWads.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTreeView>

namespace {
QString Text(const QModelIndex& index) { return index.data().toString(); }

// Rows of the current line's ancestors, root first: where in the outline it is.
QList<int> Path(const QModelIndex& index) {
    QList<int> rows;
    for (QModelIndex at = index; at.isValid(); at = at.parent())
        rows.prepend(at.row());
    return rows;
}
} // namespace

class FindBarTest : public QObject {
    Q_OBJECT
private slots:
    void TypingEnterShiftEnterAndEsc() {
        WindowFixture f;
        TPellomarMain& w = f.Start({QString::fromStdString(DemoWadPath())});
        QVERIFY(f.ShowActive());
        QVERIFY(w.Inspector().Find()->isHidden());
        const int treeHeight = w.TreeView->height();
        QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(w.Inspector().Find()->isVisible());
        QTRY_VERIFY(w.Inspector().Find()->Edit->hasFocus());
        QTRY_VERIFY(w.TreeView->height() < treeHeight); // the bar sits under the tree

        // Typing goes to the first match after the selection ("Mesh 00"),
        // in a collapsed branch, which it opens. The sample has four.
        QTest::keyClicks(w.Inspector().Find()->Edit, QStringLiteral("fRAME 03"));
        const QModelIndex first = w.TreeView->currentIndex();
        QCOMPARE(Text(first), QStringLiteral("Frame 03"));
        QVERIFY(w.TreeView->isExpanded(first.parent()));
        QCOMPARE(w.Inspector().Find()->Count->text(), QStringLiteral("1 of 4"));

        QTest::keyClick(w.Inspector().Find()->Edit, Qt::Key_Return);
        const QModelIndex second = w.TreeView->currentIndex();
        QCOMPARE(Text(second), QStringLiteral("Frame 03"));
        QVERIFY(Path(second) != Path(first));
        QCOMPARE(w.Inspector().Find()->Count->text(), QStringLiteral("2 of 4"));
        QTest::keyClick(w.Inspector().Find()->Edit, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(w.TreeView->currentIndex(), first);
        QTest::keyClick(w.Inspector().Find()->Edit, Qt::Key_Return, Qt::ShiftModifier); // wraps to the last
        QCOMPARE(w.Inspector().Find()->Count->text(), QStringLiteral("4 of 4"));
        QTest::keyClick(w.Inspector().Find()->Edit, Qt::Key_Enter);                   // and on to the first
        QCOMPARE(w.TreeView->currentIndex(), first);

        QTest::keyClick(w.Inspector().Find()->Edit, Qt::Key_Escape);
        QVERIFY(w.Inspector().Find()->isHidden());
        QTRY_VERIFY(w.TreeView->hasFocus());
        QTRY_COMPARE(w.TreeView->height(), treeHeight); // the layout takes the room back
        QCOMPARE(Text(w.TreeView->currentIndex()), QStringLiteral("Frame 03"));
    }

    void NoMatchAndANewOutline() {
        WindowFixture f;
        TPellomarMain& w = f.Start({QString::fromStdString(DemoWadPath())});
        QVERIFY(f.ShowActive());
        w.Inspector().Find()->Open();
        QTest::keyClicks(w.Inspector().Find()->Edit, QStringLiteral("no such line"));
        QCOMPARE(w.Inspector().Find()->Count->text(), QStringLiteral("0 of 0"));
        const QModelIndex before = w.TreeView->currentIndex(); // where "n" and "no" led
        QTest::keyClick(w.Inspector().Find()->Edit, Qt::Key_Return);
        QCOMPARE(w.TreeView->currentIndex(), before);

        // Another outline: the search runs again over it, without moving the selection.
        w.Inspector().Find()->Edit->setText(QStringLiteral("movable"));
        w.OpenWad(f.Write(QStringLiteral("two.wad"), TwoMovablesWad()));
        QTRY_VERIFY(w.Inspector().Find()->Search().Done());
        QCOMPARE(w.Inspector().Find()->Search().Matches().size(), std::size_t{3}); // "# Movables: 2" and two items
        QCOMPARE(Text(w.TreeView->currentIndex()), QStringLiteral("WAD"));
        QCOMPARE(w.Inspector().Find()->Count->text(), QStringLiteral("0 of 3"));
    }

    void CopySubtreeCopiesTheDumpTextBelowTheSelection() {
        WindowFixture f;
        TPellomarMain& w = f.Start({f.Write(QStringLiteral("w.wad"), EditableWad())});
        const QList<QAction*> items = w.PopupMenu()->actions();
        // After the designed items and the preview, behind a separator of its own.
        QCOMPARE(items.indexOf(w.Commands().CopySubtreeItem), items.indexOf(w.MenuItem10()) + 2);
        QVERIFY(items[items.indexOf(w.MenuItem10()) + 1]->isSeparator());
        QCOMPARE(w.Commands().CopySubtreeItem->text(), QStringLiteral("Copy &Subtree"));

        w.TreeView->setCurrentIndex(f.Find(QStringLiteral("Frame 00")));
        w.Commands().CopySubtreeItem->trigger();
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("Frame 00\r\n"
                                "\tBoundingBox\r\n\t\tX1: -50\r\n\t\tX2: 50\r\n\t\tY1: -100\r\n\t\tY2: 0\r\n"
                                "\t\tZ1: -40\r\n\t\tZ2: 40\r\n"
                                "\tOffset\r\n\t\tX: 0\r\n\t\tY: -90\r\n\t\tZ: 0\r\n"
                                "\tRotations\r\n"
                                "\t\tMesh 00: $4000      - X=000            \r\n"
                                "\t\tMesh 01: $4000      - X=000            \r\n"
                                "\t\tMesh 02: $4000      - X=000            \r\n"));
        QVERIFY(f.Desktop.Errors.isEmpty());
    }

    // tut1's objects by their slot names: beside the line, never in its
    // text; the find bar finds the line by the name, a copy holds the text alone.
    void ObjectsAreFoundByTheirSlotNames() {
        if (!QFile::exists(QString::fromStdString(Tut1WadPath()))) QSKIP("tut1.wad not found");
        WindowFixture f;
        TPellomarMain& w = f.Start();
        w.QuickLoadSB->setChecked(true);
        w.OpenWad(QString::fromStdString(Tut1WadPath()));
        FindBar& find = *w.Inspector().Find();
        find.Open();
        find.FindText(QStringLiteral("lara_skin_j"));
        const QModelIndex line = w.TreeView->currentIndex();
        QCOMPARE(Text(line), QStringLiteral("Movable 9"));
        QCOMPARE(line.data(OutlineModel::SlotNameRole).toString(), QStringLiteral("LARA_SKIN_JOINTS"));
        QCOMPARE(find.Count->text(), QStringLiteral("1 of 1"));
        QCOMPARE(line.parent().data(OutlineModel::SlotNameRole).toString(), QString()); // "# Movables: 109"
        QCOMPARE(w.Outline().Model().index(0, 0, line).data(OutlineModel::SlotNameRole).toString(), QString()); // its ObjectId
        w.Outline().CopyLine();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Movable 9"));
        w.Outline().CopySubtree();
        QVERIFY(!QApplication::clipboard()->text().contains(QStringLiteral("LARA")));
        find.FindText(QStringLiteral("PLANT"));
        QCOMPARE(Text(w.TreeView->currentIndex()), QStringLiteral("StaticMesh 0")); // PLANT1, PLANT8, PLANT9
        QCOMPARE(find.Count->text(), QStringLiteral("1 of 3"));
        // The names fit in the tree's column beside the lines.
        const QFontMetrics metrics(w.TreeView->font());
        QVERIFY(w.TreeView->columnWidth(0) >=
                w.TreeView->visualRect(line).left() + metrics.horizontalAdvance(QStringLiteral("Movable 9  LARA_SKIN_JOINTS")));
    }
};

PELLOMAR_UI_TEST(FindBarTest);
#include "FindBarTest.moc"
