// Start-up with and without a WAD named on the command line, the window's
// design (caption, place, size, components) and its resize limits.
#include "platform/FileDialogs.h"
#include "window/PanelStatusBar.h"
#include "UiTestMain.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

namespace {
// A component's place in the window's client area, below the menu bar.
QRect InClient(const TPellomarMain& w, const QWidget* component) {
    // mapTo adds up the positions of the widgets in between, so a nested component is measured
    // from the same corner as a direct child. The component must lie inside the central widget.
    return QRect(component->mapTo(w.centralWidget(), QPoint(0, 0)), component->size());
}
} // namespace

// Starts the window through WindowFixture and compares what it shows with the design: first
// without a WAD, then with one, then at several sizes. The geometry tests show the window first,
// because its layout settles only then, and wait for the sizes with QTRY_COMPARE.
class StartUpTest : public QObject {
    Q_OBJECT
private slots:
    // Covers the state before any WAD is open: the texts, the empty tree, the counters and which
    // commands are available.
    void WithoutArgumentShowsAnEmptyWindow() {
        WindowFixture f;
        TPellomarMain& w = f.Start();
        QCOMPARE(w.windowTitle(), QStringLiteral("Pellomar v1.0"));
        QCOMPARE(QApplication::applicationDisplayName(), QStringLiteral("Pellomar v1.0"));
        QCOMPARE(f.FileLabel(), QStringLiteral("None"));
        QCOMPARE(f.FileLabelColour(), TPellomarMain::GreyTextColour());
        QCOMPARE(w.InFileG->title(), QStringLiteral("Input Wad File"));
        QCOMPARE(w.TreeView->model()->rowCount(), 0);
        QVERIFY(!w.Wad.Loaded);
        QVERIFY(!w.WadEditable());
        QCOMPARE(w.FixCount(), 0);
        QCOMPARE(w.PumpCounter(), 0);
        QVERIFY(!w.QuickLoadSB->isChecked());
        QVERIFY(w.QuickLoadSB->isCheckable());
        QCOMPARE(w.LoadFileSB->toolTip(), QStringLiteral("Load Wad File"));
        QVERIFY(w.QuickLoadSB->toolTip().startsWith(QStringLiteral("Quick Wad Load is off: ")));
        QVERIFY(w.StatusBar->PanelText(0).startsWith(QStringLiteral("  ")));
        QCOMPARE(f.Message(), QStringLiteral("  Select file or right click to start"));
        // The bar begins in the Button colour; after a busy period it is Base, as the status tests
        // check.
        QCOMPARE(w.StatusBar->Colour(), QPalette::Button);
        QCOMPARE(w.ImageList.size(), 3);
        QVERIFY(f.Desktop.Errors.isEmpty());
        QCOMPARE(f.Desktop.Beeps, 0);

        // With no WAD open, the first of these four commands can be used and the other three are
        // disabled.
        QVERIFY(w.MenuItem01()->isEnabled());
        for (QAction* item : {w.MenuItem02(), w.MenuItem03(), w.MenuItem09()})
            QVERIFY(!item->isEnabled());
        // The designed items first; anything added comes after a separator,
        // the preview first.
        const QList<QAction*> items = w.PopupMenu()->actions();
        // Compares the first seven entries, so commands added behind them do not break the test.
        QCOMPARE(items.mid(0, 7), (QList<QAction*>{w.MenuItem01(), w.MenuItem02(), w.MenuItem03(), w.N1(), w.MenuItem09(), w.N2(),
                                                   w.MenuItem10()}));
        QVERIFY(w.N1()->isSeparator());
        QVERIFY(w.N2()->isSeparator());
    }

    void DialogsStartInTheProgramFolderWithTheWadFilter() {
        WindowFixture f;
        TPellomarMain& w = f.Start();
        for (WadFileDialog* dialog : {w.OpenDialog, w.SaveDialog}) {
            QCOMPARE(dialog->directory().absolutePath(), QDir(QCoreApplication::applicationDirPath()).absolutePath());
            QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("Wad files (*.wad)")});
            // Without the CaseSensitive flag the filter *.wad also accepts names such as
            // LEVEL.WAD.
            QVERIFY(!(dialog->filter() & QDir::CaseSensitive));
            QVERIFY(dialog->FileName().isEmpty());
        }
        QCOMPARE(w.SaveDialog->acceptMode(), QFileDialog::AcceptSave);
    }

    // Moving to another folder in one dialog must take the other along, so both directions are
    // tried.
    void FolderChangeMovesBothDialogs() {
        WindowFixture f;
        TPellomarMain& w = f.Start();
        // The signal is emitted directly, as if the user had browsed there. That alone does not
        // move the dialog, so the window's handler has to set the folder on both.
        emit w.OpenDialog->directoryEntered(f.Folder.path());
        QCOMPARE(w.OpenDialog->directory().absolutePath(), QDir(f.Folder.path()).absolutePath());
        QCOMPARE(w.SaveDialog->directory().absolutePath(), QDir(f.Folder.path()).absolutePath());
        const QString sub = f.PathOf(QStringLiteral("sub"));
        // The folder has to exist before the dialogs are sent to it.
        QVERIFY(QDir().mkpath(sub));
        emit w.SaveDialog->directoryEntered(sub);
        QCOMPARE(w.OpenDialog->directory().absolutePath(), QDir(sub).absolutePath());
    }

    void FirstArgumentIsOpenBeforeTheWindowIsShown() {
        WindowFixture f;
        const QString first = f.Write(QStringLiteral("first.wad"), EditableWad());
        const QString second = f.Write(QStringLiteral("second.wad"), TwoMovablesWad());
        TPellomarMain& w = f.Start({first, second});
        // Start has already opened the WAD at this point while the window is still hidden, so the
        // user does not see it empty first.
        QVERIFY(!w.isVisible());
        QVERIFY(w.Wad.Loaded);
        QVERIFY(w.WadEditable());
        QCOMPARE(w.Wad.MovableCount, 1); // the second argument was not opened
        QCOMPARE(f.FileLabel(), first);
        QCOMPARE(f.FileLabelColour(), TPellomarMain::WindowTextColour());
        QVERIFY(w.TreeView->currentIndex().isValid());
        // Opening also selects an item, so the tree has a current row from the start.
        QCOMPARE(w.TreeView->currentIndex().data().toString(), QStringLiteral("Mesh 00"));
        QVERIFY(!w.Busy());
        QVERIFY(w.isEnabled());
        // A successful open clears the message and makes no sound.
        QCOMPARE(f.Message(), QString());
        QCOMPARE(f.Desktop.Beeps, 0);
    }

    void TheWindowOpensAtTwoThirdsOfTheScreenWithTheDesignsLayout() {
        WindowFixture f;
        TPellomarMain& w = f.Start();
        QVERIFY(f.ShowActive());
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Two thirds of the free screen area, but not less than the minimum size. A screen of 1200
        // by 900 gives 800 by 600; one of 600 by 240 would give 400 by 160 and is raised to 467 by
        // 171.
        QCOMPARE(w.size(), (screen.size() * 2 / 3).expandedTo(QSize(467, 171)));
        QVERIFY(screen.contains(w.geometry()));
        QCOMPARE(w.minimumSize(), QSize(467, 171));
        QCOMPARE(w.StatusBar->height(), 21);

        // At the designed size the components take the designed places in
        // the area between the menu bar and the status bar.
        w.resize(467, 555);
        QTRY_COMPARE(w.size(), QSize(467, 555));
        // The client area is what the 21 pixels of the status bar and the menu bar leave. The menu
        // bar's height depends on the style and font, so it is asked for and not written as a
        // number.
        QTRY_COMPARE(w.centralWidget()->height(), 555 - 21 - w.menuBar()->height());
        // The tree starts below the 48 pixels of the top row and takes the full width and the rest
        // of the height.
        QCOMPARE(InClient(w, w.TreeView), QRect(0, 48, 467, w.centralWidget()->height() - 48));
        QCOMPARE(InClient(w, w.InFileG), QRect(40, 8, 389, 33));
        QCOMPARE(InClient(w, w.QuickLoadSB), QRect(433, 13, 28, 28));
        QCOMPARE(InClient(w, w.LoadFileSB), QRect(8, 13, 28, 28));
        QCOMPARE(w.TreeView->indentation(), 19);
        QVERIFY(w.TreeView->uniformRowHeights());
        QCOMPARE(w.TreeView->editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    void ResizingGrowsTheTreeAndKeepsTheRightEdgeDistances() {
        WindowFixture f;
        TPellomarMain& w = f.Start();
        QVERIFY(f.ShowActive());
        // Asking for less than the minimum ends at the minimum, 467 by 171.
        w.resize(100, 50);
        QTRY_COMPARE(w.size(), QSize(467, 171));

        w.resize(800, 700);
        QTRY_COMPARE(w.size(), QSize(800, 700));
        QTRY_COMPARE(InClient(w, w.TreeView), QRect(0, 48, 800, 700 - 21 - w.menuBar()->height() - 48));
        // The box keeps its left edge and the 78 pixels it does not cover: 722 wide here, and 389
        // at the design's width of 467.
        QCOMPARE(InClient(w, w.InFileG), QRect(40, 8, 800 - 78, 33));
        // The button keeps its 34 pixels from the right edge: 766 here, and 433 at a width of 467.
        // The load button on the left stays where it is.
        QCOMPARE(InClient(w, w.QuickLoadSB), QRect(800 - 34, 13, 28, 28));
        QCOMPARE(InClient(w, w.LoadFileSB), QRect(8, 13, 28, 28));
    }

    // Closing the window must also unload the WAD, although the window object still exists and can
    // be asked.
    void ClosingReleasesTheRecord() {
        WindowFixture f;
        const QString path = f.Write(QStringLiteral("a.wad"), EditableWad());
        TPellomarMain& w = f.Start({path});
        QVERIFY(w.Wad.Loaded);
        QVERIFY(w.close());
        QVERIFY(!w.Wad.Loaded);
    }
};

PELLOMAR_UI_TEST(StartUpTest);
#include "StartUpTest.moc"
