// On tut1's full outline: F8 visits every finding once, in the order the
// tree shows their lines, past the keyframe section too; a keyframe word's
// note lands on its rotation entry; and a line found 65 levels deep in the
// mesh tree shows its text, the tree scrolled sideways to it.
#include "inspector/FindBar.h"
#include "inspector/ProblemsPanel.h"
#include "tree/OutlineModel.h"
#include "UiTestMain.h"
#include "WindowFixture.h"
#include "support/SharedWads.h"

#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTreeView>

#include <vector>

namespace {

// The rows from the root down: the order the tree shows lines in.
std::vector<int> ShownPlace(const QModelIndex& index) {
    std::vector<int> rows;
    for (QModelIndex up = index; up.isValid(); up = up.parent())
        rows.insert(rows.begin(), up.row());
    return rows;
}

int Depth(const QModelIndex& index) { return static_cast<int>(ShownPlace(index).size()); }

bool TextInView(const QTreeView& tree, const QModelIndex& index) {
    const QRect rect = tree.visualRect(index);
    return rect.isValid() && rect.left() >= 0 && rect.left() < tree.viewport()->width() &&
           rect.top() >= 0 && rect.top() < tree.viewport()->height();
}

} // namespace

class FindingsLandTest : public QObject {
    Q_OBJECT
private slots:
    void F8VisitsEveryFindingInShownOrderAndLandsOnItsWord() {
        if (!QFile::exists(QString::fromStdString(Tut1WadPath())))
            QSKIP("tut1.wad not found");
        WindowFixture f;
        TPellomarMain& w = f.Start({QString::fromStdString(Tut1WadPath())});
        w.FullOutlineCommand();
        QVERIFY(f.ShowActive());
        const std::size_t count = w.Inspector().Problems()->Findings().size();
        QCOMPARE(count, std::size_t(454));
        w.TreeView->setCurrentIndex(w.TreeView->model()->index(0, 0));
        QSet<int> rows;
        std::vector<int> last;
        int rotationNotes = 0;
        for (std::size_t step = 0; step < count; ++step) {
            QTest::keyClick(&w, Qt::Key_F8);
            const int row = w.Inspector().Problems()->CurrentRow();
            QVERIFY(!rows.contains(row));
            rows.insert(row);
            const QModelIndex current = w.TreeView->currentIndex();
            const std::vector<int> place = ShownPlace(current);
            QVERIFY2(place >= last, qPrintable(current.data().toString()));
            last = place;
            const WadFinding& finding = w.Inspector().Problems()->Findings()[std::size_t(row)];
            if (finding.Field.starts_with("Frames[")) {
                // "Mesh 07: ..." under the rotations, under its keyframe, under its animation in the keyframe section.
                QVERIFY2(current.data().toString().startsWith(QStringLiteral("Mesh ")),
                         qPrintable(current.data().toString()));
                QCOMPARE(Depth(current), 6); // below the root line "WAD"
                ++rotationNotes;
            }
            QVERIFY2(TextInView(*w.TreeView, current), qPrintable(current.data().toString()));
        }
        QCOMPARE(rows.size(), qsizetype(count));
        QCOMPARE(rotationNotes, 349);
    }

    void AFindDeepInTheMeshTreeShowsTheFoundText() {
        if (!QFile::exists(QString::fromStdString(Tut1WadPath())))
            QSKIP("tut1.wad not found");
        WindowFixture f;
        TPellomarMain& w = f.Start({QString::fromStdString(Tut1WadPath())});
        w.FullOutlineCommand();
        QVERIFY(f.ShowActive());
        FindBar& find = *w.Inspector().Find();
        find.Open();
        // The deepest line of tut1: 65 levels below the mesh tree's header.
        find.FindText(QStringLiteral("Mesh 04: (0,0,0,-55)"));
        QTRY_VERIFY(w.TreeView->currentIndex().isValid());
        QModelIndex deepest;
        for (int step = 0; step < 200 && !deepest.isValid(); ++step) {
            const QModelIndex current = w.TreeView->currentIndex();
            QVERIFY2(TextInView(*w.TreeView, current), qPrintable(current.data().toString()));
            if (Depth(current) >= 60)
                deepest = current;
            else
                find.Step(true);
        }
        QVERIFY(deepest.isValid());
        QVERIFY(w.TreeView->horizontalScrollBar()->value() > 0);
        // And back to a line near the left edge: the tree scrolls back.
        find.FindText(QStringLiteral("# Movables"));
        QTRY_VERIFY(w.TreeView->currentIndex().data().toString().startsWith(QStringLiteral("# Movables")));
        QVERIFY(TextInView(*w.TreeView, w.TreeView->currentIndex()));
    }
};

PELLOMAR_UI_TEST(FindingsLandTest);
#include "FindingsLandTest.moc"
