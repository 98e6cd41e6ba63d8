// The status bar's messages, the busy state around opens and rebuilds, and
// the window's message pump and quick-fix counter.
#include "tree/OutlineModel.h"
#include "window/PanelStatusBar.h"
#include "UiTestMain.h"
#include "WindowFixture.h"

#include "session/WadSession.h"

#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace {
// What the window looked like at one moment of a busy period.
struct Snapshot {
    // Tells a snapshot that was really taken from the defaults, for a hook or timer that did not
    // run.
    bool Taken = false;
    bool Enabled = true;
    // The text that replaces the panels during a busy period; empty while the panels are shown.
    QString Single;
    QPalette::ColorRole Colour = QPalette::NoRole;
    // A real row count cannot be -1, so a 0 here does mean that the view was empty at that moment.
    int TopRows = -1;
};

// Records the state as values, so a test can check it after the busy period is over and the window
// has changed again.
Snapshot Take(const TPellomarMain& w) {
    return Snapshot{true, w.isEnabled(), w.StatusBar->SingleTextShown() ? w.StatusBar->SingleText() : QString(),
                    w.StatusBar->Colour(), w.TreeView->model()->rowCount()};
}
} // namespace

// Checks what the user sees during and after a long operation. The busy state exists only inside a
// call such as OpenWad or RebuildCommand, so the tests look in from there, through a hook on the
// beep or a timer that the message pump fires, and keep a Snapshot for the checks afterwards.
class StatusTest : public QObject {
    Q_OBJECT
private slots:
    void ShowStatusCodes_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("beeps");
        // Code 0 clears the message silently; codes 1 and 2 set a text and beep once.
        QTest::newRow("0") << 0 << QString() << 0;
        QTest::newRow("1") << 1 << " Invalid file or incorrect Extension" << 1;
        QTest::newRow("2") << 2 << " This version do not support multiple objects WADs" << 1;
    }
    void ShowStatusCodes() {
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(int, beeps);
        WindowFixture f;
        TPellomarMain& w = f.Start();
        QString atBeep;
        // Reads the message at the moment of the beep, which shows the order of the two steps;
        // after the call both would be done.
        f.Desktop.OnBeep = [&] { atBeep = f.Message(); };
        w.ShowStatus(static_cast<std::uint8_t>(code));
        QCOMPARE(f.Message(), text);
        QCOMPARE(f.Desktop.Beeps, beeps);
        if (beeps)
            QCOMPARE(atBeep, text); // the text is set before the beep
    }

    void BusyStateHidesThePanelsAndDisablesTheWindow_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("loading") << 1 << "   --- Loading Wad ---";
        QTest::newRow("rebuilding") << 2 << "   --- Rebuilding Wad ---";
    }
    void BusyStateHidesThePanelsAndDisablesTheWindow() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        WindowFixture f;
        TPellomarMain& w = f.Start();
        // Kept for the last check: the busy text covers the first panel and must not overwrite it.
        const QString credit = w.StatusBar->PanelText(0);
        QCOMPARE(w.StatusBar->Colour(), QPalette::Button);
        // The busy period is begun and ended by hand here, so the state in between can be checked
        // directly.
        w.BeginBusy(static_cast<std::uint8_t>(kind));
        QVERIFY(w.Busy());
        QVERIFY(!w.isEnabled());
        QVERIFY(w.StatusBar->SingleTextShown());
        QCOMPARE(w.StatusBar->SingleText(), text);
        QCOMPARE(w.StatusBar->Colour(), QPalette::Highlight);
        w.ShowStatus(1); // written while busy, seen afterwards
        w.EndBusy();
        QVERIFY(!w.Busy());
        QVERIFY(w.isEnabled());
        QVERIFY(!w.StatusBar->SingleTextShown());
        // The colour after a busy period is Base, not the Button colour the bar had before it.
        QCOMPARE(w.StatusBar->Colour(), QPalette::Base);
        QCOMPARE(f.Message(), QStringLiteral(" Invalid file or incorrect Extension"));
        QCOMPARE(w.StatusBar->PanelText(0), credit);
    }

    void AnOpenRunsBusyAndItsMessageShowsAfterwards() {
        WindowFixture f;
        const QString many = f.Write(QStringLiteral("many.wad"), TwoMovablesWad());
        TPellomarMain& w = f.Start();
        const QString credit = w.StatusBar->PanelText(0);
        Snapshot atBeep;
        // A WAD with two movables ends in message 2, which beeps. The beep comes while the open is
        // still running, so the hook sees the window in its busy state.
        f.Desktop.OnBeep = [&] { atBeep = Take(w); };
        w.OpenWad(many);
        QVERIFY(atBeep.Taken);
        QVERIFY(!atBeep.Enabled);
        QCOMPARE(atBeep.Single, QStringLiteral("   --- Loading Wad ---"));
        QCOMPARE(atBeep.Colour, QPalette::Highlight);
        QVERIFY(w.isEnabled());
        QCOMPARE(f.Message(), QStringLiteral(" This version do not support multiple objects WADs"));
        QCOMPARE(w.StatusBar->Colour(), QPalette::Base);
        QCOMPARE(w.StatusBar->PanelText(0), credit);
    }

    void TheQuickFixMessageComesAfterTheOpensMessage() {
        WindowFixture f;
        WadFixture damagedTwo = DamagedEditableWad();
        // A second movable on top of the damage: the WAD now has something to repair and also a
        // reason for message 2.
        damagedTwo.Movables.push_back(MovableRec(1, 3));
        const QString path = f.Write(QStringLiteral("d.wad"), damagedTwo);
        TPellomarMain& w = f.Start();
        w.QuickLoadSB->setChecked(true);
        w.OpenWad(path); // quick-load form: no fix, message 2 stays
        QCOMPARE(f.Message(), QStringLiteral(" This version do not support multiple objects WADs"));
        QCOMPARE(w.FixCount(), 0);

        const QString single = f.Write(QStringLiteral("s.wad"), DamagedEditableWad());
        // Unchecked, so the same kind of damage is now repaired, and the fix message replaces the
        // one from the open.
        w.QuickLoadSB->setChecked(false);
        w.OpenWad(single); // message 0 first, then the fix count
        QCOMPARE(f.Message(), QStringLiteral("  Quick Fix applied (1)"));
    }

    void ARebuildIsBusyAndDetachesTheViewWhileItBuilds() {
        WindowFixture f;
        TPellomarMain& w = f.Start({f.Write(QStringLiteral("w.wad"), EditableWad())});
        Snapshot during;
        // With the counter at 500, the next pump is the 501st and processes events. Otherwise a
        // small WAD could be rebuilt before the loop ran even once.
        w.Session().Counters().PumpCounter = 500; // the build's first pump runs the message loop
        // A timer of 0 ms fires when events are next processed, which is in the middle of the
        // build.
        QTimer::singleShot(0, &w, [&] { during = Take(w); });
        w.Commands().RebuildCommand();
        QVERIFY(during.Taken);
        QVERIFY(!during.Enabled);
        QCOMPARE(during.Single, QStringLiteral("   --- Rebuilding Wad ---"));
        QCOMPARE(during.TopRows, 0); // the view does not read the store mid-build
        QVERIFY(w.isEnabled());
        // The view is attached again once the build is done.
        QCOMPARE(w.TreeView->model()->rowCount(), 1);
    }

    void PumpMessagesRunsTheLoopOnEvery501stCall() {
        WindowFixture f;
        TPellomarMain& w = f.Start();
        bool ran = false;
        QTimer::singleShot(0, &w, [&] { ran = true; });
        // Calls 1 to 500 only count, and the waiting timer does not fire. Call 501 runs the event
        // loop, which fires it, and sets the counter back to 0.
        for (int call = 0; call < 500; ++call)
            w.PumpMessages();
        QCOMPARE(w.PumpCounter(), 500);
        QVERIFY(!ran);
        w.PumpMessages();
        QVERIFY(ran);
        QCOMPARE(w.PumpCounter(), 0);
    }

    void CountQuickFixShowsTheCountWithABeep() {
        WindowFixture f;
        TPellomarMain& w = f.Start();
        // Three calls give three beeps, and the message shows the running total and not the last
        // step.
        w.CountQuickFix();
        w.CountQuickFix();
        w.CountQuickFix();
        QCOMPARE(w.FixCount(), 3);
        QCOMPARE(f.Message(), QStringLiteral("  Quick Fix applied (3)"));
        QCOMPARE(f.Desktop.Beeps, 3);
    }
};

PELLOMAR_UI_TEST(StatusTest);
#include "StatusTest.moc"
