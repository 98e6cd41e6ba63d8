// Nothing is lost: a save over another file and a dump over a file the
// window did not write ask first; closing, opening or dropping with changes
// not saved asks Save / Discard / Cancel; the title names the file and marks
// the changes.
#include "inspector/ProblemsPanel.h"
#include "platform/FileDialogs.h"
#include "UiTestMain.h"
#include "WindowFixture.h"

#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QUrl>

namespace {
// windowTitle() gives back the text with the "[*]" placeholder still in it, modified or not, so
// these comparisons check the name alone; the mark is checked through isWindowModified().
const QString kTitleEnd = QStringLiteral("[*] \u2014 Pellomar v1.0");
}

// Each test scripts the fixture's Desktop before a command (the paths its dialogs return, the
// answers to its questions) and reads afterwards what was asked. The question lists grow through a
// test, so a size compared is a running total, not the count of the last command.
class NothingLostTest : public QObject {
    Q_OBJECT
private slots:
    void SavingOverAnotherFileAsksAndKeepsItUnlessAllowed() {
        WindowFixture f;
        const QString open = f.Write(QStringLiteral("open.wad"), EditableWad());
        const QString other = f.Write(QStringLiteral("other.wad"), TwoMovablesWad());
        const QByteArray otherBytes = ReadFile(other);
        TPellomarMain& w = f.Start({open});

        // ReplaceAnswer is still at its initial value here; the unchanged bytes below show that
        // this value refuses.
        f.Desktop.DialogAnswers = {other};
        w.Commands().SaveWadAs();
        // A failed QCOMPARE leaves the test function, so front() on the next line runs only on a
        // list that holds one question.
        QCOMPARE(f.Desktop.ReplaceQuestions.size(), 1);
        QVERIFY(f.Desktop.ReplaceQuestions.front().startsWith(QStringLiteral("other.wad already exists in ")));
        QCOMPARE(ReadFile(other), otherBytes); // "Cancel" keeps it
        QCOMPARE(f.FileLabel(), open);

        f.Desktop.DialogAnswers = {open}; // the open file: no question
        w.Commands().SaveWadAs();
        QCOMPARE(f.Desktop.ReplaceQuestions.size(), 1);
        QCOMPARE(f.Message(), QStringLiteral("  Saved open.wad"));

        f.Desktop.ReplaceAnswer = true;
        f.Desktop.DialogAnswers = {f.PathOf(QStringLiteral("other"))}; // ".wad" is added before the question
        w.Commands().SaveWadAs();
        QCOMPARE(f.Desktop.ReplaceQuestions.size(), 2);
        // open.wad was written from this same record by the save before, so equal bytes mean that
        // other.wad lost its old content and took the record.
        QCOMPARE(ReadFile(other), ReadFile(open));
        QCOMPARE(f.FileLabel(), other);
    }

    void DumpAsksBeforeReplacingAFileTheWindowDidNotWrite() {
        WindowFixture f;
        const QString wad = f.Write(QStringLiteral("w.wad"), EditableWad());
        // The dump takes the WAD's name with .txt, so for w.wad these notes lie exactly where it
        // wants to write.
        const QString notes = f.Write(QStringLiteral("w.txt"), QByteArray("my notes\n"));
        TPellomarMain& w = f.Start({wad});

        w.Commands().DumpCommand();
        QCOMPARE(f.Desktop.ReplaceQuestions.size(), 1);
        QCOMPARE(ReadFile(notes), QByteArray("my notes\n"));
        QCOMPARE(f.Message(), QStringLiteral("  Not dumped: w.txt kept as it was"));

        f.Desktop.ReplaceAnswer = true;
        w.Commands().DumpCommand();
        QVERIFY(ReadFile(notes).startsWith("WAD\r\n"));
        f.Desktop.ReplaceAnswer = false; // its own dump is replaced without a question
        w.Commands().DumpCommand();
        // Three dumps, two questions: one refused, one allowed, and none for the third, although
        // ReplaceAnswer would have refused it.
        QCOMPARE(f.Desktop.ReplaceQuestions.size(), 2);
        QCOMPARE(f.Message(), QStringLiteral("  Dumped %1 lines to w.txt").arg(w.Outline().Store().Count()));
    }

    void TheTitleNamesTheFileAndMarksWhatIsNotSaved() {
        WindowFixture f;
        const QString clean = f.Write(QStringLiteral("clean.wad"), UnpackedEditableWad());
        const QString damaged = f.Write(QStringLiteral("damaged.wad"), DamagedEditableWad());
        WadFixture damagedTwo = DamagedEditableWad();
        // The second movable is the only difference from damaged.wad; with it the repairs can no
        // longer be saved, which the last part of the test needs.
        damagedTwo.Movables.push_back(MovableRec(1, 3));
        const QString many = f.Write(QStringLiteral("many.wad"), damagedTwo);
        TPellomarMain& w = f.Start();
        QCOMPARE(w.windowTitle(), QStringLiteral("Pellomar v1.0"));

        w.OpenWad(clean);
        QCOMPARE(w.windowTitle(), QStringLiteral("clean.wad") + kTitleEnd);
        QVERIFY(!w.isWindowModified());
        w.Commands().RebuildCommand();
        QVERIFY(w.isWindowModified());
        f.Desktop.DialogAnswers = {clean};
        w.Commands().SaveWadAs();
        QVERIFY(!w.isWindowModified());

        // The outline's repairs are changes too; the problems follow the record.
        w.OpenWad(damaged);
        // No command has run since the file was opened: opening alone repaired the record.
        QVERIFY(w.isWindowModified());
        QCOMPARE(w.Inspector().Problems()->Findings().size(), std::size_t(1));
        QVERIFY(w.Inspector().Repaired(f.Find(QStringLiteral("FrameEnd"))));
        f.Desktop.DialogAnswers = {damaged};
        w.Commands().SaveWadAs();
        QVERIFY(!w.isWindowModified());
        QVERIFY(w.Inspector().Problems()->Findings().empty());
        QVERIFY(!w.Inspector().Repaired(f.Find(QStringLiteral("FrameEnd"))));

        // Repairs that cannot be saved are not marked as unsaved.
        w.OpenWad(many);
        w.FullOutlineCommand();
        // The repaired value is in the record, so the missing mark below does not come from a
        // missing repair.
        QCOMPARE(w.Wad.Animations[0].FrameEnd, 1);
        QCOMPARE(w.windowTitle(), QStringLiteral("many.wad") + kTitleEnd);
        QVERIFY(!w.isWindowModified());
        QCOMPARE(f.Desktop.SaveChangesQuestions.size(), 0);
    }

    // Three ways times three answers give nine rows. QtTest feeds them to the slot of the same
    // name without _data; the answer travels as an int and is cast back there.
    void UnsavedChangesAskBeforeClosingOpeningOrDropping_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("answer");
        for (const char* way : {"close", "open", "drop"}) {
            QTest::addRow("%s, cancel", way) << QString::fromLatin1(way) << int(UnsavedChoice::Cancel);
            QTest::addRow("%s, discard", way) << QString::fromLatin1(way) << int(UnsavedChoice::Discard);
            QTest::addRow("%s, save", way) << QString::fromLatin1(way) << int(UnsavedChoice::Save);
        }
    }
    void UnsavedChangesAskBeforeClosingOpeningOrDropping() {
        QFETCH(QString, way);
        QFETCH(int, answer);
        WindowFixture f;
        // As with clean.wad above, this fixture opens unmodified and the rebuild changes it, so
        // the one question later comes from the rebuild.
        const QString wad = f.Write(QStringLiteral("w.wad"), UnpackedEditableWad());
        const QString next = f.Write(QStringLiteral("next.wad"), EditableWad());
        const QByteArray before = ReadFile(wad);
        TPellomarMain& w = f.Start({wad});
        w.Commands().RebuildCommand(); // the record is no longer the file
        QVERIFY(w.Unsaved());
        f.Desktop.SaveChangesAnswer = UnsavedChoice(answer);
        // Worked out for every answer, since the test also checks that Cancel and Discard do not
        // create this file.
        const QString saved = f.PathOf(QStringLiteral("saved.wad"));
        // Queued for Save alone. With "open, discard" no save dialog runs, and a path left at the
        // front would be handed to the open dialog in place of next.wad.
        if (UnsavedChoice(answer) == UnsavedChoice::Save)
            f.Desktop.DialogAnswers = {saved};

        bool wentOn = false;
        if (way == QLatin1String("close")) {
            wentOn = w.close();
        } else if (way == QLatin1String("open")) {
            // Appended, not assigned: Save gives {saved, next}, while Discard and Cancel give
            // {next}.
            f.Desktop.DialogAnswers.append(next); // after the save dialog, if that runs
            w.LoadDialog();
            wentOn = f.FileLabel() == next;
        } else {
            QMimeData drop;
            drop.setUrls({QUrl::fromLocalFile(next)});
            w.WMDropFiles(drop);
            wentOn = f.FileLabel() == next;
        }
        QCOMPARE(f.Desktop.SaveChangesQuestions.size(), 1);
        QVERIFY(f.Desktop.SaveChangesQuestions.front().contains(QStringLiteral("w.wad")));
        QCOMPARE(wentOn, UnsavedChoice(answer) != UnsavedChoice::Cancel);
        QCOMPARE(QFile::exists(saved), UnsavedChoice(answer) == UnsavedChoice::Save);
        // This holds for all nine rows: even Save goes to saved.wad, and w.wad keeps the bytes it
        // had before the rebuild.
        QCOMPARE(ReadFile(wad), before);
        if (!wentOn)
            QVERIFY(w.Unsaved() && w.Wad.Loaded); // Cancel: nothing lost
    }

    void ExportWritesTheShownOutlineOfAnyWad() {
        WindowFixture f;
        const QString editable = f.Write(QStringLiteral("one.wad"), EditableWad());
        const QString many = f.Write(QStringLiteral("many.wad"), TwoMovablesWad());
        TPellomarMain& w = f.Start({editable});
        w.Commands().DumpCommand();
        f.Desktop.DialogAnswers = {f.PathOf(QStringLiteral("exported"))};
        w.Commands().ExportOutlineCommand();
        // The proposed name is the WAD's with .txt; the answer came without an extension, and the
        // export is found below as exported.txt.
        QCOMPARE(f.Desktop.DialogStartNames.back(), f.PathOf(QStringLiteral("one.txt")));
        // Two faces of one writer: the export of the outline is its dump.
        QCOMPARE(ReadFile(f.PathOf(QStringLiteral("exported.txt"))), ReadFile(f.PathOf(QStringLiteral("one.txt"))));

        w.OpenWad(many);
        w.FullOutlineCommand();
        f.Desktop.DialogAnswers = {f.PathOf(QStringLiteral("many-full.txt"))};
        w.Commands().ExportOutlineCommand();
        // Each node's line ends in CRLF, so the number of line ends must equal the node count of
        // the full outline.
        QCOMPARE(ReadFile(f.PathOf(QStringLiteral("many-full.txt"))).count("\r\n"), qsizetype(w.Outline().Store().Count()));
    }

    void TheOutlineIsNeverWrittenOverTheWadShown() {
        WindowFixture f;
        const QString wad = f.Write(QStringLiteral("many.wad"), TwoMovablesWad());
        const QByteArray before = ReadFile(wad);
        TPellomarMain& w = f.Start({wad});
        f.Desktop.ReplaceAnswer = true; // even when the user says to replace it
        f.Desktop.DialogAnswers = {wad};
        w.Commands().ExportOutlineCommand();
        // The refusal is reported as an error, so a ReplaceAnswer of true cannot override it.
        QCOMPARE(f.Desktop.Errors.size(), 1);
        QVERIFY2(f.Desktop.Errors.front().contains(QStringLiteral("it is the input file")), qPrintable(f.Desktop.Errors.front()));
        QCOMPARE(ReadFile(wad), before);
    }
};

PELLOMAR_UI_TEST(NothingLostTest);
#include "NothingLostTest.moc"
