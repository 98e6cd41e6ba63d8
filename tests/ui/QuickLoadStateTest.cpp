// The quick-load switch keeps its rule (a WAD that cannot be edited turns it
// on for the opens after it) and says so: the title names the form and why,
// the dump's message says it wrote the quick-load form, and the button's tool
// tip says what the next open does. `*` means exactly that Save would write
// other bytes than the file's.
#include "UiTestMain.h"
#include "WindowFixture.h"

#include <QTest>

class QuickLoadStateTest : public QObject {
    Q_OBJECT
private slots:
    void TheTitleSaysWhichOpenSetTheQuickLoadForm() {
        WindowFixture f;
        const QString two = f.Write(QStringLiteral("two.wad"), TwoMovablesWad());
        const QString damaged = f.Write(QStringLiteral("damaged.wad"), DamagedEditableWad());
        TPellomarMain& w = f.Start({damaged});
        QCOMPARE(w.windowTitle(), QStringLiteral("damaged.wad[*] \u2014 Pellomar v1.0"));
        QVERIFY(w.isWindowModified()); // the repair: Save would write other bytes
        QVERIFY(w.QuickLoadSB->toolTip().startsWith(QStringLiteral("Quick Wad Load is off: ")));

        w.OpenWad(two);
        QCOMPARE(w.windowTitle(),
                 QStringLiteral("two.wad[*] (quick-load form: set by opening two.wad) \u2014 Pellomar v1.0"));
        QVERIFY(w.QuickLoadSB->toolTip().startsWith(
            QStringLiteral("Quick Wad Load is on (set by opening two.wad): the next WAD opens in quick-load form")));

        // The damaged WAD again: quick-load form, nothing repaired, so no mark.
        w.OpenWad(damaged);
        QCOMPARE(w.windowTitle(),
                 QStringLiteral("damaged.wad[*] (quick-load form: set by opening two.wad) \u2014 Pellomar v1.0"));
        QVERIFY(!w.isWindowModified());
        w.Commands().DumpCommand();
        QVERIFY(f.Message().endsWith(QStringLiteral(" lines to damaged.txt (quick-load form)")));

        // Switched off by hand: the next open is full again.
        w.QuickLoadSB->click();
        QVERIFY(w.QuickLoadSB->toolTip().startsWith(QStringLiteral("Quick Wad Load is off: ")));
        w.OpenWad(damaged);
        QCOMPARE(w.windowTitle(), QStringLiteral("damaged.wad[*] \u2014 Pellomar v1.0"));
        QVERIFY(w.isWindowModified());
        w.QuickLoadSB->click();
        QVERIFY(w.QuickLoadSB->toolTip().startsWith(QStringLiteral("Quick Wad Load is on (switched on by hand)")));
    }

    void TheMarkIsThereExactlyWhenARebuildChangesBytes() {
        for (const bool packed : {true, false}) {
            WindowFixture f;
            const QString path = f.Write(QStringLiteral("w.wad"), packed ? EditableWad() : UnpackedEditableWad());
            TPellomarMain& w = f.Start({path});
            QVERIFY(!w.isWindowModified());
            w.Commands().RebuildCommand();
            QCOMPARE(w.isWindowModified(), !packed);
            f.Desktop.DialogAnswers = {f.PathOf(QStringLiteral("copy.wad"))};
            QVERIFY(w.Commands().SaveRecord());
            QCOMPARE(ReadFile(f.PathOf(QStringLiteral("copy.wad"))) != ReadFile(path), !packed);
        }
    }
};

PELLOMAR_UI_TEST(QuickLoadStateTest);
#include "QuickLoadStateTest.moc"
