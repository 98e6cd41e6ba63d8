// A line whose text keeps a value as read while the outline repaired it (a
// nesting flag above 3, FrameEnd 65535) shows what the value became beside
// its text, in the quieter colour of the slot names; its text, copies and the
// model's navigation stay as they are.
#include "tree/OutlineModel.h"
#include "tree/OutlinePictureDelegate.h"
#include "UiTestMain.h"
#include "WindowFixture.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QList>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

namespace {
QString Text(const QModelIndex& index) { return index.data().toString(); }
QString Beside(const QModelIndex& index) { return index.data(OutlineModel::RepairedValueRole).toString(); }

// Three meshes, the third's nesting flag 7; animation 1 ends at 65535 and
// animation 2 before it starts (its line shows the value moved up to 2).
WadFixture DamagedFlagAndEndsWad() {
    WadFixture f = WadFixture::SingleObject(3);
    f.MeshTree[4] = 7;
    f.Animations.push_back(Anim().Size(12).Rate(1).Frames(0, 65535));
    f.Animations.push_back(Anim().Size(12).Rate(1).Frames(2, 1));
    return f;
}

// The columns of the row of `index` where the two pictures of the tree differ.
QList<int> ColumnsThatDiffer(const QTreeView& tree, const QImage& one, const QImage& other, const QModelIndex& index) {
    const QRect row = tree.visualRect(index);
    QList<int> columns;
    for (int x = std::max(0, row.left()); x < std::min(one.width(), row.right()); ++x)
        for (int y = row.top(); y <= row.bottom(); ++y)
            if (one.pixel(x, y) != other.pixel(x, y)) {
                columns << x;
                break;
            }
    return columns;
}
} // namespace

class RepairedValueShownTest : public QObject {
    Q_OBJECT
private slots:
    void ARepairedLineShowsWhatItsValueBecame() {
        WindowFixture f;
        TPellomarMain& w = f.Start();
        QAbstractItemModelTester tester(&w.Outline().Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        w.QuickLoadSB->setChecked(false);
        w.OpenWad(f.Write(QStringLiteral("repaired.wad"), DamagedFlagAndEndsWad()));
        QVERIFY(f.ShowActive());

        const QModelIndex mesh = f.Find(QStringLiteral("Mesh 02: ("));
        QCOMPARE(Text(mesh), QStringLiteral("Mesh 02: (7,0,200,0)")); // the value as read
        QCOMPARE(Beside(mesh), QStringLiteral("NestingFlag repaired to 0"));
        const QModelIndex missing = f.Find(QStringLiteral("FrameEnd: 65535"));
        const int frameEndRow = missing.row();
        QCOMPARE(Text(missing.parent()), QStringLiteral("Animation 01"));
        QCOMPARE(Beside(missing), QStringLiteral("repaired to 0"));
        // Marked as repaired, but its text already shows the repaired value.
        const QModelIndex moved = f.Find(QStringLiteral("FrameEnd: 2"));
        QVERIFY(w.Inspector().Repaired(moved));
        QCOMPARE(Beside(moved), QString());
        QCOMPARE(Beside(f.Find(QStringLiteral("Mesh 01: ("))), QString());
        QCOMPARE(Beside(f.Find(QStringLiteral("FrameStart: "))), QString());

        // Drawn beside the text, within the tree's column: the tree drawn
        // without the repaired values differs from it only there.
        w.TreeView->expand(missing.parent());
        w.TreeView->scrollTo(missing);
        const QImage with = w.TreeView->viewport()->grab().toImage();
        w.Outline().Model().SetRepairedValueRule({});
        const QImage without = w.TreeView->viewport()->grab().toImage();
        w.Outline().Model().SetRepairedValueRule(
            [&w](OutlineStore::NodeIndex node) { return w.Inspector().RepairedValueBeside(node); });
        const QFontMetrics metrics(w.TreeView->font());
        const QList<int> changed = ColumnsThatDiffer(*w.TreeView, with, without, missing);
        QVERIFY(!changed.isEmpty());
        QVERIFY(changed.back() - changed.front() >= metrics.horizontalAdvance(QStringLiteral("repaired to")));
        QVERIFY(changed.front() >= w.TreeView->visualRect(missing).left() + metrics.horizontalAdvance(Text(missing)));
        const QModelIndex start = w.Outline().Model().index(0, 0, missing.parent());
        QCOMPARE(Text(start), QStringLiteral("FrameOffset: 0"));
        QCOMPARE(ColumnsThatDiffer(*w.TreeView, with, without, start), QList<int>());
        for (const QModelIndex& line : {mesh, missing}) {
            w.TreeView->scrollTo(line);
            QVERIFY(w.TreeView->columnWidth(0) >=
                    w.TreeView->visualRect(line).left() + metrics.horizontalAdvance(Text(line) + QStringLiteral("  ") + Beside(line)));
        }

        // Copies hold the outline's text alone.
        w.TreeView->setCurrentIndex(missing);
        w.Outline().CopyLine();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("FrameEnd: 65535"));
        w.TreeView->setCurrentIndex(w.Outline().Model().index(0, 0));
        w.Outline().CopySubtree();
        QVERIFY(QApplication::clipboard()->text().contains(QStringLiteral("Mesh 02: (7,0,200,0)\r\n")));
        QVERIFY(!QApplication::clipboard()->text().contains(QStringLiteral("repaired")));

        // A later outline of the record shows the values repaired: nothing
        // beside them, the marks and the file's bytes in the details stay.
        w.BuildOutline(false);
        const QModelIndex again = f.Find(QStringLiteral("Mesh 02: ("));
        QCOMPARE(Text(again), QStringLiteral("Mesh 02: (0,0,200,0)"));
        QVERIFY(w.Inspector().Repaired(again));
        QCOMPARE(Beside(again), QString());
        const QModelIndex end = w.Outline().Model().index(frameEndRow, 0, f.Find(QStringLiteral("Animation 01")));
        QCOMPARE(Text(end), QStringLiteral("FrameEnd: 0"));
        QCOMPARE(Beside(end), QString());

        // The quick-load form repairs nothing and shows nothing beside its lines;
        // the full outline after it does not repair again either.
        w.QuickLoadSB->setChecked(true);
        w.OpenWad(f.PathOf(QStringLiteral("repaired.wad")));
        QCOMPARE(Beside(w.Outline().Model().index(0, 0)), QString());
        QVERIFY(f.Desktop.Errors.isEmpty());
    }

    // The tree's one column makes room for the aside of a line far down the
    // nesting, past the widest line's own width; scrolled to, it is in view.
    void ADeepRepairedLineKeepsItsRepairedValueInTheColumn() {
        WadFixture deep = WadFixture::SingleObject(3);
        deep.MeshTree.clear();
        for (int k = 1; k < 60; ++k) deep.MeshTree.insert(deep.MeshTree.end(), {2, 0, 0, 0});
        deep.MeshTree.insert(deep.MeshTree.end(), {9, 0, 0, 0});
        // No keyframe lines: the repaired line and its aside are the widest there is.
        deep.Animations.clear();
        deep.Frames.clear();
        deep.Movables[0].Animation = -1;
        WindowFixture f;
        TPellomarMain& w = f.Start();
        w.QuickLoadSB->setChecked(false);
        w.OpenWad(f.Write(QStringLiteral("deep.wad"), deep));
        QVERIFY(f.ShowActive());
        const QModelIndex line = f.Find(QStringLiteral("Mesh 60: ("));
        QCOMPARE(Text(line), QStringLiteral("Mesh 60: (9,0,0,0)"));
        QCOMPARE(Beside(line), QStringLiteral("NestingFlag repaired to 0"));
        w.TreeView->scrollTo(line);
        const QFontMetrics metrics(w.TreeView->font());
        const int asideEnd = w.TreeView->visualRect(line).left() +
                             metrics.horizontalAdvance(Text(line) + QStringLiteral("  ") + Beside(line));
        QVERIFY(w.TreeView->columnWidth(0) - w.TreeView->horizontalScrollBar()->value() >= asideEnd);
    }
};

PELLOMAR_UI_TEST(RepairedValueShownTest);
#include "RepairedValueShownTest.moc"
