// The menu bar: every command of the context menu is in it with its key,
// Help lists the keys, and View > Full Outline shows any WAD in full.
#include "tree/OutlineModel.h"
#include "UiTestMain.h"
#include "WindowFixture.h"
#include "outline/OutlineBuilder.h"
#include "window/PanelStatusBar.h"

#include "inspector/FindBar.h"
#include "inspector/ProblemsPanel.h"
#include "support/SharedWads.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QSet>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

namespace {

// A WAD of two movables whose first animation ends before it starts.
WadFixture DamagedTwoMovablesWad() {
    // The second movable is what the tests below lean on: with two of them the window does not
    // treat the WAD as editable, even after the full outline has repaired the animation in memory.
    WadFixture f = DamagedEditableWad();
    f.Movables.push_back(MovableRec(1, 3));
    return f;
}

// The number of lines of the outline the core builds from the file.
std::size_t CoreLineCount(const QString& path, bool quickLoad) {
    // Reads the file from disk into a record of its own, so the expected count owes nothing to the
    // window's state. InitWad comes before LoadWad, and FreeWad may run before the count is read
    // because the lines are held in the store.
    TWad wad;
    InitWad(wad);
    LoadWad(wad, path.toStdString());
    OutlineStore store;
    OutlineCounters counters;
    OutlinePlatform quiet;
    BuildOutline(wad, quickLoad, store, counters, quiet);
    FreeWad(wad);
    return store.Count();
}

} // namespace

// Each slot starts a window from its own WindowFixture, so no test depends on the order the slots
// run in.
class MenuBarTest : public QObject {
    Q_OBJECT
private slots:
    void EveryContextCommandIsInTheMenuBarWithItsKey() {
        WindowFixture f;
        TPellomarMain& w = f.Start();
        QStringList titles;
        QList<QAction*> inBar;
        // Only the direct entries of each top-level menu are gathered; a command placed in a
        // submenu would not be found by the check below.
        for (QAction* menu : w.menuBar()->actions()) {
            titles << menu->text();
            inBar << menu->menu()->actions();
        }
        QCOMPARE(titles, QStringList({"&File", "&Edit", "&View", "&Tools", "&Help"}));
        // The comparison is by QAction pointer, so the bar must hold the very same action as the
        // context menu. A second action with equal text would fail, since it could differ in key
        // or enabled state.
        for (QAction* item : w.PopupMenu()->actions())
            QVERIFY2(item->isSeparator() || inBar.contains(item), qPrintable(item->text()));

        const QString keys = w.Commands().KeysText();
        // Each entry is a key, a tab and the label, looked for as a substring: the order of the
        // list and additional lines in it do not matter.
        for (const char* line : {"F3\tLoad Wad File", "Ctrl+S\tSave Wad File", "F4\tDump Wad to Text File",
                                 "F10\tRebuild Wad", "F5\tPreview", "Ctrl+Shift+L\tFull Outline", "Ctrl+F\tFind...",
                                 "F8\tNext Problem", "Shift+F8\tPrevious Problem", "Ctrl+Shift+P\tProblems", "Ctrl+Q\tQuit",
                                 "*\tIn the tree"})
            QVERIFY2(keys.contains(QLatin1String(line)), line);
    }

    void FullOutlineShowsAnyWadWholeAndLeavesTheSwitchAlone() {
        WindowFixture f;
        const QString path = f.Write(QStringLiteral("two.wad"), DamagedTwoMovablesWad());
        TPellomarMain& w = f.Start({path});
        QVERIFY(f.ShowActive());
        QVERIFY(w.QuickLoadSB->isChecked());
        QCOMPARE(w.Outline().Store().Count(), CoreLineCount(path, true));
        QCOMPARE(w.Wad.Animations[0].FrameEnd, 0); // the quick-load form repairs nothing

        // The key goes to the window as a shortcut, which Qt delivers only to an active window,
        // hence ShowActive above.
        QTest::keyClick(&w, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(w.Outline().Store().Count(), CoreLineCount(path, false));
        QVERIFY(!w.QuickLoadShown());
        QVERIFY(w.QuickLoadSB->isChecked()); // the next open follows the switch
        QCOMPARE(w.Wad.Animations[0].FrameEnd, 1); // its repairs are in the record...
        QVERIFY(!w.WadEditable());                    // ...which still cannot be saved
        QVERIFY(w.Inspector().Repaired(f.Find(QStringLiteral("FrameEnd"))));

        // Opening the same file again goes back to the quick-load count, which shows that the
        // command changed the one outline and not the setting.
        w.OpenWad(path);
        QCOMPARE(w.Outline().Store().Count(), CoreLineCount(path, true));
    }

    void FullOutlineKeepsTheSelectedLineWhereBothFormsHaveIt() {
        WindowFixture f;
        const QString path = f.Write(QStringLiteral("two.wad"), DamagedTwoMovablesWad());
        TPellomarMain& w = f.Start({path});
        // The second movable, in the quick-load form: the same line in the full one.
        const QModelIndex movable = w.Outline().Model().index(1, 0, f.Find(QStringLiteral("# Movables: ")));
        // Both texts are taken before the command runs, as a model index must not be relied on
        // once the outline is built anew. The header is compared too, so a line of the same text
        // in another section would not pass.
        const QString text = movable.data().toString();
        const QString header = movable.parent().data().toString();
        QVERIFY(text.startsWith(QStringLiteral("Movable ")));
        w.TreeView->setCurrentIndex(movable);
        w.FullOutlineCommand();
        QVERIFY(!w.QuickLoadShown());
        QCOMPARE(w.TreeView->currentIndex().data().toString(), text);
        QCOMPARE(w.TreeView->currentIndex().parent().data().toString(), header);
        // Opening a file (in full) still selects its first mesh.
        w.QuickLoadSB->setChecked(false);
        w.OpenWad(f.Write(QStringLiteral("one.wad"), EditableWad()));
        QCOMPARE(w.TreeView->currentIndex().data().toString(), QStringLiteral("Mesh 00"));
    }

    void TheKeyboardReachesEveryControlAndTheContextMenu() {
        WindowFixture f;
        TPellomarMain& w = f.Start({f.Write(QStringLiteral("w.wad"), DamagedEditableWad())});
        QVERIFY(f.ShowActive());
        QTRY_VERIFY(w.TreeView->hasFocus());
        QSet<QWidget*> reached;
        // The key is sent to whichever widget has the focus at that moment, since each Tab moves
        // it on. The set ignores repeats, so going round more than once does no harm, but twelve
        // presses must be enough to reach the four controls below.
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached.insert(QApplication::focusWidget());
        }
        for (QWidget* control : {static_cast<QWidget*>(w.LoadFileSB), static_cast<QWidget*>(w.QuickLoadSB),
                                 static_cast<QWidget*>(w.TreeView), static_cast<QWidget*>(w.Inspector().Problems()->ShowButton)})
            QVERIFY2(reached.contains(control), qPrintable(control->metaObject()->className()));

        // The Tab presses may have left the focus anywhere, so it is put back on the tree before
        // the context menu is asked for by key.
        w.TreeView->setFocus();
        QTest::keyClick(&w, Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(w.PopupMenu()->isVisible());
        w.PopupMenu()->close();
    }

    void Tut1sFullOutlineLeadsEveryFindingToItsOwnLine() {
        const QString tut1 = QString::fromStdString(Tut1WadPath());
        if (!QFile::exists(tut1))
            QSKIP("tut1.wad not found");
        WindowFixture f;
        TPellomarMain& w = f.Start({tut1});
        QVERIFY(f.ShowActive());
        w.Commands().FullOutlineItem->trigger();
        QCOMPARE(w.Outline().Store().Count(), std::size_t(233'318)); // as pellomar-cli dump writes it
        QVERIFY(f.Desktop.Errors.isEmpty());

        // Each finding names a value of an animation or keyframe: its line
        // is that value's, never a section header or the root.
        const std::size_t findings = w.Inspector().Problems()->ShownCount();
        // Keeps the loop below from passing on an empty or nearly empty list.
        QVERIFY(findings > 400);
        for (std::size_t row = 0; row < findings; ++row) {
            w.Inspector().GoToFinding(int(row));
            const QString line = w.TreeView->currentIndex().data().toString();
            QVERIFY2(!line.startsWith(QLatin1Char('#')) && line != QStringLiteral("WAD"),
                     qPrintable(QStringLiteral("finding %1 lands on \"%2\"").arg(row).arg(line)));
        }

        // The find bar reaches into the keyframes.
        QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
        // The searched text is matched with its runs of spaces, so the padding must stay as the
        // outline writes it. The parent and grandparent then prove that the hit is a rotation
        // inside a keyframe.
        QTest::keyClicks(w.Inspector().Find()->Edit, QStringLiteral("$C102      -             Z=022"));
        QTRY_VERIFY(w.TreeView->currentIndex().data().toString().endsWith(QStringLiteral("$C102      -             Z=022")));
        QCOMPARE(w.TreeView->currentIndex().parent().data().toString(), QStringLiteral("Rotations"));
        QVERIFY(w.TreeView->currentIndex().parent().parent().data().toString().startsWith(QStringLiteral("Frame ")));
    }

    void FullOutlineWithoutAWadSaysWhy() {
        WindowFixture f;
        TPellomarMain& w = f.Start();
        // A disabled QAction ignores trigger(), so the item has to stay enabled without a WAD for
        // the reason to be shown.
        w.Commands().FullOutlineItem->trigger();
        QCOMPARE(f.Message(), QStringLiteral("  Full Outline is not available: no WAD is open"));
        QCOMPARE(f.Desktop.Beeps, 1);
    }
};

PELLOMAR_UI_TEST(MenuBarTest);
#include "MenuBarTest.moc"
