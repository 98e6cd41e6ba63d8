// What the window remembers between runs (in the scratch XDG_CONFIG_HOME the
// test program sets): size, splitter, last folder, the problems list, the
// recent files; and a window that never restored them keeps nothing.
#include "inspector/ProblemsPanel.h"
#include "preview/PreviewDock.h"
#include "preview/PreviewWindow.h"
#include "platform/FileDialogs.h"
#include "UiTestMain.h"
#include "WindowFixture.h"
#include "base/WindowSettings.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QTest>

// Plays several runs of the program within one test: a window is started, restored, changed and
// closed, then another is started and must find what the first one left. The settings are the only
// link between those windows, so RestoreSettings comes before a window is shown and close is what
// stores them. The last test needs no window and checks the list of recent files by itself.
class SettingsTest : public QObject {
    Q_OBJECT
private slots:
    // QTest calls init before each test function. Clearing here keeps what one test stored from
    // reaching the next, as they share one settings store.
    void init() { OpenWindowSettings()->clear(); }

    void ARestoredWindowComesBackAsItWasLeft() {
        WindowFixture f;
        const QString a = f.Write(QStringLiteral("a.wad"), DamagedEditableWad());
        const QString b = f.Write(QStringLiteral("b.wad"), EditableWad());
        {
            TPellomarMain& w = f.Start();
            // Besides reading the settings, this makes the window one that stores them on closing;
            // a window that skips it stores nothing, as a later test shows.
            w.RestoreSettings();
            QVERIFY(f.ShowActive());
            w.OpenWad(a);
            w.OpenWad(b);
            w.resize(700, 520);
            // Resizing may take effect only once events are processed, so the size is waited for;
            // closing too early could store the old one.
            QTRY_COMPARE(w.size(), QSize(700, 520));
            w.Inspector().Problems()->SetOpen(true);
            QVERIFY(w.close());
        }
        TPellomarMain& again = f.Start();
        again.RestoreSettings();
        QVERIFY(f.ShowActive());
        QCOMPARE(again.size(), QSize(700, 520));
        QVERIFY(again.Inspector().Problems()->IsOpen());
        // The expected folder is the canonical path, because the scratch folder may be reached
        // through a symbolic link.
        QCOMPARE(QDir(again.OpenDialog->directory()).absolutePath(), QDir(f.Folder.path()).canonicalPath());
        QCOMPARE(again.Commands().Recent().Paths(), QStringList({QDir(f.Folder.path()).canonicalPath() + "/b.wad",
                                                      QDir(f.Folder.path()).canonicalPath() + "/a.wad"}));

        // Open Recent lists them newest first; choosing one opens it.
        const QList<QAction*> items = again.Commands().RecentMenu->actions();
        QVERIFY(items.front()->text().startsWith(QStringLiteral("&1 b.wad")));
        // The list is b.wad, then a.wad, so the second item opens the older file.
        items[1]->trigger();
        QCOMPARE(f.FileLabel(), QDir(f.Folder.path()).canonicalPath() + "/a.wad");
    }

    // The dock is made with the window, so the remembered state puts it back
    // as it was left: open beside the outline, showing the WAD opened at
    // start-up; once closed, it stays closed.
    void APreviewLeftOpenReopensAtStartUp() {
        // Uses three windows in turn: the first opens the preview, the second finds it open and
        // closes it, the third finds it closed.
        WindowFixture f;
        const QString a = f.Write(QStringLiteral("a.wad"), EditableWad());
        {
            TPellomarMain& w = f.Start({a});
            w.RestoreSettings();
            QVERIFY(f.ShowActive());
            QVERIFY(w.PreviewPane->isHidden());
            w.PreviewCommand();
            QVERIFY(w.PreviewPane->isVisible());
            QVERIFY(w.close());
        }
        {
            TPellomarMain& again = f.Start({a});
            again.RestoreSettings();
            QVERIFY(f.ShowActive());
            QTRY_VERIFY(again.PreviewPane->isVisible());
            QCOMPARE(again.dockWidgetArea(again.PreviewPane), Qt::RightDockWidgetArea);
            QCOMPARE(again.Preview->ObjectPicker->count(), 1);
            QCOMPARE(again.Preview->ObjectPicker->currentText(), QStringLiteral("Movable 0 LARA (object 0, 3 meshes)"));
            // The dock is closed before the window, so that the closed state is what gets stored.
            again.PreviewPane->close();
            QVERIFY(again.close());
        }
        TPellomarMain& closed = f.Start({a});
        closed.RestoreSettings();
        QVERIFY(f.ShowActive());
        QVERIFY(closed.PreviewPane->isHidden());
    }

    void AWindowThatDidNotRestoreKeepsNothing() {
        WindowFixture f;
        TPellomarMain& w = f.Start({f.Write(QStringLiteral("a.wad"), EditableWad())});
        // The list does work in this window's memory; it is the storing that must not happen.
        QCOMPARE(w.Commands().Recent().Paths().size(), 1);
        QVERIFY(w.close());
        QVERIFY(OpenWindowSettings()->allKeys().isEmpty());
    }

    void RecentFilesKeepEachOnceNewestFirstAndAtMostEight() {
        RecentFiles recent;
        for (int i = 0; i < 10; ++i)
            recent.Add(QStringLiteral("/nowhere/%1.wad").arg(i));
        // After the loop the eight places hold 9 down to 2. Adding 5 again moves it to the front
        // and pushes nothing out: 5, 9, 8, 7, 6, 4, 3, 2.
        recent.Add(QStringLiteral("/nowhere/5.wad"));
        QCOMPARE(recent.Paths().size(), RecentFiles::kMaximum);
        QCOMPARE(recent.Paths().front(), QStringLiteral("/nowhere/5.wad"));
        QCOMPARE(recent.Paths().count(QStringLiteral("/nowhere/5.wad")), 1);
        QCOMPARE(recent.Paths()[1], QStringLiteral("/nowhere/9.wad"));
        QVERIFY(!recent.Paths().contains(QStringLiteral("/nowhere/1.wad")));
    }
};

PELLOMAR_UI_TEST(SettingsTest);
#include "SettingsTest.moc"
