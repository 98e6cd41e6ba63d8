// The menu bar: every command of the context menu is in it with its key,
// Help lists the keys, and View > Full Outline shows any WAD in full.
#include "UiTestMain.h"
#include "WindowFixture.h"
#include "outline/OutlineBuilder.h"
#include "window/PanelStatusBar.h"

#include "inspector/ProblemsPanel.h"

#include <QAction>
#include <QApplication>
#include <QSet>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

namespace {

// A WAD of two movables whose first animation ends before it starts.
WadFixture DamagedTwoMovablesWad() {
    WadFixture f = DamagedEditableWad();
    f.Movables.push_back(MovableRec(1, 3));
    return f;
}

// The number of lines of the outline the core builds from the file.
std::size_t CoreLineCount(const QString& path, bool quickLoad) {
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

class MenuBarTest : public QObject {
    Q_OBJECT
private slots:
    void EveryContextCommandIsInTheMenuBarWithItsKey() {
        WindowFixture f;
        TPellomarMain& w = f.Start();
        QStringList titles;
        QList<QAction*> inBar;
        for (QAction* menu : w.menuBar()->actions()) {
            titles << menu->text();
            inBar << menu->menu()->actions();
        }
        QCOMPARE(titles, QStringList({"&File", "&Edit", "&View", "&Tools", "&Help"}));
        for (QAction* item : w.PopupMenu->actions())
            QVERIFY2(item->isSeparator() || inBar.contains(item), qPrintable(item->text()));

        const QString keys = w.KeysText();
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
        QCOMPARE(w.Outline().Count(), CoreLineCount(path, true));
        QCOMPARE(w.Wad.Animations[0].FrameEnd, 0); // the quick-load form repairs nothing

        QTest::keyClick(&w, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(w.Outline().Count(), CoreLineCount(path, false));
        QVERIFY(!w.QuickLoadShown());
        QVERIFY(w.QuickLoadSB->isChecked()); // the next open follows the switch
        QCOMPARE(w.Wad.Animations[0].FrameEnd, 1); // its repairs are in the record...
        QVERIFY(!w.WadEditable);                    // ...which still cannot be saved
        QVERIFY(w.Repaired(f.Find(QStringLiteral("FrameEnd"))));

        w.OpenWad(path);
        QCOMPARE(w.Outline().Count(), CoreLineCount(path, true));
    }

    void TheKeyboardReachesEveryControlAndTheContextMenu() {
        WindowFixture f;
        TPellomarMain& w = f.Start({f.Write(QStringLiteral("w.wad"), DamagedEditableWad())});
        QVERIFY(f.ShowActive());
        QTRY_VERIFY(w.TreeView->hasFocus());
        QSet<QWidget*> reached;
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached.insert(QApplication::focusWidget());
        }
        for (QWidget* control : {static_cast<QWidget*>(w.LoadFileSB), static_cast<QWidget*>(w.QuickLoadSB),
                                 static_cast<QWidget*>(w.TreeView), static_cast<QWidget*>(w.Problems->ShowButton)})
            QVERIFY2(reached.contains(control), qPrintable(control->metaObject()->className()));

        w.TreeView->setFocus();
        QTest::keyClick(&w, Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(w.PopupMenu->isVisible());
        w.PopupMenu->close();
    }

    void FullOutlineWithoutAWadSaysWhy() {
        WindowFixture f;
        TPellomarMain& w = f.Start();
        w.FullOutlineItem->trigger();
        QCOMPARE(f.Message(), QStringLiteral("  Full Outline is not available: no WAD is open"));
        QCOMPARE(f.Desktop.Beeps, 1);
    }
};

PELLOMAR_UI_TEST(MenuBarTest);
#include "MenuBarTest.moc"
