// The outline model and view: Qt's model checks, constant-time navigation
// that agrees with the store, pictures, the focus node and tool tips.
#include "tree/OutlineModel.h"
#include "tree/OutlinePictureDelegate.h"
#include "window/Pictures.h"
#include "UiTestMain.h"
#include "WindowFixture.h"
#include "support/SharedWads.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <QTreeView>

namespace {
// Walks every node of the store and asks the model for the same facts: node, parent, row, child
// count and text. A failed QCOMPARE returns from this helper only; the test is marked failed but
// its caller goes on.
void VerifyNavigationAgreesWithTheStore(const OutlineModel& model, const OutlineStore& store) {
    for (OutlineStore::NodeIndex node = 0; node < store.Count(); ++node) {
        const QModelIndex index = model.IndexOf(node);
        QCOMPARE(OutlineModel::NodeOf(index), node);
        const OutlineStore::NodeIndex parent = store.Parent(node);
        // A node without a parent must have an invalid parent index, which is how Qt's models name
        // the top level.
        QCOMPARE(model.parent(index), parent == OutlineStore::kNoNode ? QModelIndex() : model.IndexOf(parent));
        // The row has to be the position below the parent: asking the parent for that row must
        // lead back to the same index.
        QCOMPARE(model.index(index.row(), 0, model.parent(index)), index);
        QCOMPARE(model.rowCount(index), int(store.ChildCount(node)));
        const std::string_view text = store.Text(node);
        // A string_view need not end in a zero byte, so its length is passed on; Latin-1 turns
        // each byte into one character.
        QCOMPARE(index.data().toString(), QString::fromLatin1(text.data(), qsizetype(text.size())));
    }
}

int Lightness(const QPixmap& picture) { return picture.toImage().pixelColor(8, 8).lightness(); }

// Who holds the focus and the activation, and how the tree marks its selection,
// for the message of a failed focus check.
QString FocusState(const QTreeView* tree) {
    const auto name = [](const QObject* object) {
        return object ? QStringLiteral("%1 \"%2\"").arg(object->metaObject()->className(), object->objectName())
                      : QStringLiteral("none");
    };
    return QStringLiteral("focus widget: %1; active window: %2; tree marks the selection in %3")
        .arg(name(QApplication::focusWidget()), name(QApplication::activeWindow()),
             tree->palette().color(QPalette::Active, QPalette::Highlight).name());
}
} // namespace

// Tests that need a window start their own, so expansion, selection and focus do not carry over
// from one to the next. The model tests hold the model against the store; the others look at the
// tree view's state and the pictures.
class OutlineViewTest : public QObject {
    Q_OBJECT
private slots:
    void ModelPassesQtsChecks_data() {
        QTest::addColumn<bool>("quickLoad");
        QTest::newRow("full") << false;
        QTest::newRow("quick load") << true;
    }
    void ModelPassesQtsChecks() {
        QFETCH(bool, quickLoad);
        WindowFixture f;
        TPellomarMain& w = f.Start();
        // Attached before the first file is opened, the tester follows the model through both
        // loads and reports a broken rule as a test failure. Declared after the fixture, it is
        // destroyed before it.
        QAbstractItemModelTester tester(&w.Outline().Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        w.QuickLoadSB->setChecked(quickLoad);
        w.OpenWad(f.Write(QStringLiteral("w.wad"), DamagedEditableWad()));
        VerifyNavigationAgreesWithTheStore(w.Outline().Model(), w.Outline().Store());
        // The same fixture opens elsewhere under a .wad name; under .txt the outline ends up with
        // no rows, after having been filled.
        w.OpenWad(f.Write(QStringLiteral("w.txt"), EditableWad())); // emptied again
        QCOMPARE(w.Outline().Model().rowCount(), 0);
        QVERIFY(!w.Outline().Model().index(0, 0).isValid());
    }

    void TheSampleWadNavigatesLikeItsStore() {
        // The sample is a build product, so its absence skips the test instead of failing it.
        if (!QFile::exists(QString::fromStdString(DemoWadPath())))
            QSKIP("samples/demo.wad not built yet");
        WindowFixture f;
        TPellomarMain& w = f.Start({QString::fromStdString(DemoWadPath())});
        // Created after the load, unlike above: its constructor runs the checks at once, on the
        // filled model.
        QAbstractItemModelTester tester(&w.Outline().Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        VerifyNavigationAgreesWithTheStore(w.Outline().Model(), w.Outline().Store());
        QVERIFY(f.Desktop.Errors.isEmpty());
    }

    void ModelIsReadOnlyAndHasOneColumn() {
        WindowFixture f;
        TPellomarMain& w = f.Start({f.Write(QStringLiteral("w.wad"), EditableWad())});
        const QModelIndex root = w.Outline().Model().index(0, 0);
        QCOMPARE(root.data().toString(), QStringLiteral("WAD"));
        // Compared as a whole, so an added flag such as Qt::ItemIsEditable fails here.
        QCOMPARE(w.Outline().Model().flags(root), Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        QCOMPARE(w.Outline().Model().columnCount(), 1);
        QVERIFY(!w.Outline().Model().index(0, 1).isValid());
        QVERIFY(!w.Outline().Model().index(1, 0).isValid());
        // Child rows run from 0 to ChildCount(0) - 1, node 0 being the root, so this asks for the
        // first row past the end.
        QVERIFY(!w.Outline().Model().index(int(w.Outline().Store().ChildCount(0)), 0, root).isValid());
        QVERIFY(!w.Outline().Model().setData(root, QStringLiteral("changed")));
    }

    void TheFocusNodeIsOpenWithEverythingBelowIt() {
        WindowFixture f;
        TPellomarMain& w = f.Start({f.Write(QStringLiteral("w.wad"), WadFixture::SingleObject(5))});
        const QModelIndex focus = w.TreeView->currentIndex();
        QCOMPARE(focus.data().toString(), QStringLiteral("Mesh 00"));
        QCOMPARE(OutlineModel::NodeOf(focus), OutlineStore::NodeIndex(w.FocusNodeIndex()));
        QVERIFY(w.TreeView->selectionModel()->isSelected(focus));
        // The focus line is visible only if each node above it is open, so the walk goes up to the
        // top level.
        for (QModelIndex up = focus.parent(); up.isValid(); up = up.parent())
            QVERIFY(w.TreeView->isExpanded(up));
        // Every node below the focus that has children is open.
        QList<QModelIndex> pending{focus};
        int opened = 0;
        while (!pending.isEmpty()) {
            const QModelIndex node = pending.takeLast();
            if (w.Outline().Model().hasChildren(node)) {
                QVERIFY(w.TreeView->isExpanded(node));
                ++opened;
            }
            for (int row = 0; row < w.Outline().Model().rowCount(node); ++row)
                pending.append(w.Outline().Model().index(row, 0, node));
        }
        // Without this the loop would also pass on a focus without children; two means the focus
        // and at least one node below it.
        QVERIFY(opened >= 2);
        // Sections outside the focus stay closed.
        QVERIFY(!w.TreeView->isExpanded(f.Find(QStringLiteral("# Animations: "))));
    }

    void PictureIndexes() {
        WindowFixture f;
        TPellomarMain& w = f.Start({f.Write(QStringLiteral("w.wad"), EditableWad())});
        const QModelIndex animations = f.Find(QStringLiteral("# Animations: "));
        const QModelIndex version = f.Find(QStringLiteral("Version: "));
        // The numbers: 0 is the selected node, 1 a closed node with children, 2 an open node or a
        // leaf.
        QCOMPARE(w.TreeViewGetImageIndex(animations), 1); // closed, with children
        QCOMPARE(w.Outline().PictureOf(animations), 1);
        w.TreeView->expand(animations);
        QCOMPARE(w.TreeViewGetImageIndex(animations), 2); // open
        QCOMPARE(w.TreeViewGetImageIndex(version), 2);    // leaf
        QCOMPARE(w.Outline().PictureOf(w.TreeView->currentIndex()), 0); // selected
        w.TreeView->setCurrentIndex(version);
        QCOMPARE(w.Outline().PictureOf(version), 0);
        QCOMPARE(w.Outline().PictureOf(animations), 2);
    }

    void TheSelectionStaysVisibleWhenTheTreeHasNoFocus() {
        WindowFixture f;
        TPellomarMain& w = f.Start({f.Write(QStringLiteral("w.wad"), EditableWad())});
        QVERIFY(f.ShowActive());
        const QColor highlight = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
        const QColor base = QApplication::palette().color(QPalette::Active, QPalette::Base);
        // Read in the Active group whatever the focus, so a new colour means that the tree's own
        // palette was changed, not that Qt switched groups. It is a lambda because the waits below
        // must read it afresh at each try.
        const auto marking = [&] { return w.TreeView->palette().color(QPalette::Active, QPalette::Highlight); };
        // A widget gets the focus only while its window is active, and the offscreen
        // platform delivers activation as a queued event that can land after any
        // call here: wait for each state (focus and marking together) instead of
        // expecting it the moment the call returns.
        w.TreeView->setFocus();
        QTRY_VERIFY2(w.TreeView->hasFocus() && marking() == highlight, qPrintable(FocusState(w.TreeView)));
        w.TreeView->clearFocus();
        // Paler, yet not the background: the line stays visibly selected.
        QTRY_VERIFY2(!w.TreeView->hasFocus() && marking() != highlight, qPrintable(FocusState(w.TreeView)));
        QVERIFY(marking() != base);
        QCOMPARE(w.Outline().PictureOf(w.TreeView->currentIndex()), 0); // still the selected node's picture
    }

    void PicturesAreDrawnAtTheirSizes() {
        const QList<QPixmap> tree = TreePictures();
        QCOMPARE(tree.size(), 3);
        for (const QPixmap& picture : tree)
            QCOMPARE(picture.size(), QSize(16, 16));
        // Picture 0 is the selected node's, as in PictureIndexes; 1 and 2 are closed and open.
        const QColor red = tree[0].toImage().pixelColor(8, 8);
        QVERIFY(red.red() > 2 * red.green());
        for (int i : {1, 2}) {
            const QColor green = tree[i].toImage().pixelColor(8, 8);
            QVERIFY(green.green() > green.red() && green.green() > green.blue());
        }
        QVERIFY(Lightness(tree[1]) < Lightness(tree[2])); // dark green, light green
        QCOMPARE(LoadButtonPicture().size(), QSize(21, 21));
        QCOMPARE(QuickLoadButtonPicture().size(), QSize(21, 21));
        const QList<QSize> iconSizes = ProgramIcon().availableSizes();
        QVERIFY(iconSizes.contains(QSize(32, 32)));
        QVERIFY(iconSizes.contains(QSize(64, 64)));
    }

    void ToolTipsShowCutOffTexts() {
        WindowFixture f;
        TPellomarMain& w = f.Start({f.Write(QStringLiteral("w.wad"), EditableWad())});
        QVERIFY(f.ShowActive());
        // Narrow enough that "WAD" still fits while the longer Version line does not.
        w.TreeView->resize(130, w.TreeView->height());
        const QModelIndex root = w.Outline().Model().index(0, 0);
        const QModelIndex version = f.Find(QStringLiteral("Version: "));
        // The cast is unchecked: it holds only while the tree's delegate is an
        // OutlinePictureDelegate.
        auto* pictures = static_cast<OutlinePictureDelegate*>(w.TreeView->itemDelegate());
        QVERIFY(!pictures->TextCutOff(root));
        QVERIFY(pictures->TextCutOff(version));

        // visualRect() is in viewport coordinates, so the event goes to the viewport and its
        // global position is mapped from there too.
        const QPoint at = w.TreeView->visualRect(version).center();
        QHelpEvent help(QEvent::ToolTip, at, w.TreeView->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(w.TreeView->viewport(), &help);
        // The newline shows that the tip goes on after the node's full text; it may appear late,
        // so the check is retried.
        QTRY_VERIFY(QToolTip::text().startsWith(version.data().toString() + QLatin1Char('\n')));
    }
};

PELLOMAR_UI_TEST(OutlineViewTest);
#include "OutlineViewTest.moc"
