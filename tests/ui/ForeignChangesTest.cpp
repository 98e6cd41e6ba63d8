// Another program writes the file the window shows: the window notices
// (a file watcher), says so and offers to read it again, and a save over
// the changed file asks first; a file the window wrote and someone changed
// since is asked about like any other; a target the writer would refuse is
// refused before any question.
#include "UiTestMain.h"
#include "WindowFixture.h"

#include <QFile>
#include <QFileDevice>
#include <QTest>

#include <unistd.h>

namespace {

// Rewrites `path` as another program would: new bytes, a new time, and as
// an editor saves, a new file renamed over the old one.
void WriteAsAnotherProgram(const QString& path, const QByteArray& bytes) {
    const QString temp = path + QStringLiteral(".other");
    QFile file(temp);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(bytes) == bytes.size());
    // Later than the window's read, whatever the file system's clock grain.
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(2), QFileDevice::FileModificationTime));
    file.close();
    QVERIFY(::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) == 0);
}

QByteArray Bytes(const WadFixture& wad) {
    const std::vector<std::uint8_t> bytes = wad.Bytes();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

} // namespace

class ForeignChangesTest : public QObject {
    Q_OBJECT
private slots:
    void AChangedFileIsNoticedAndSaveAsksBeforeReplacingIt() {
        WindowFixture f;
        const QString path = f.Write(QStringLiteral("level.wad"), DamagedEditableWad());
        TPellomarMain& w = f.Start({path});
        QVERIFY(w.Unsaved()); // the outline's repair is not saved yet

        WadFixture other = EditableWad();
        other.Animations[0].FrameRate = 3;
        const QByteArray theirs = Bytes(other);
        WriteAsAnotherProgram(path, theirs);
        QTRY_COMPARE_WITH_TIMEOUT(f.Desktop.ReloadQuestions.size(), 1, 5000);
        QVERIFY(f.Desktop.ReloadQuestions.front().startsWith(
            QStringLiteral("level.wad was changed on disk by another program.")));
        QVERIFY(f.Desktop.ReloadQuestions.front().contains(QStringLiteral("and its unsaved changes")));
        QCOMPARE(f.Message(), QStringLiteral("  level.wad was changed on disk by another program"));

        // Kept: Save over it asks, and Cancel leaves the other program's bytes.
        f.Desktop.DialogAnswers = {path};
        QVERIFY(!w.Commands().SaveRecord());
        QCOMPARE(f.Desktop.ReplaceQuestions.size(), 1);
        QVERIFY(f.Desktop.ReplaceQuestions.front().startsWith(
            QStringLiteral("level.wad was changed on disk by another program")));
        QCOMPARE(ReadFile(path), theirs);
        QCOMPARE(f.Message(), QStringLiteral("  Not saved: level.wad kept as it was"));

        // Replace: written, and from then on the file is the window's again.
        f.Desktop.ReplaceAnswer = true;
        f.Desktop.DialogAnswers = {path};
        QVERIFY(w.Commands().SaveRecord());
        QVERIFY(ReadFile(path) != theirs);
        f.Desktop.DialogAnswers = {path};
        QVERIFY(w.Commands().SaveRecord());
        QCOMPARE(f.Desktop.ReplaceQuestions.size(), 2);
        // The window's own saves are never taken for another program's.
        QTest::qWait(200);
        QCOMPARE(f.Desktop.ReloadQuestions.size(), 1);
    }

    void ReloadReadsTheChangedFile() {
        WindowFixture f;
        const QString path = f.Write(QStringLiteral("level.wad"), EditableWad());
        TPellomarMain& w = f.Start({path});
        f.Desktop.ReloadAnswer = true;
        WriteAsAnotherProgram(path, Bytes(TwoMovablesWad()));
        QTRY_COMPARE_WITH_TIMEOUT(f.Desktop.ReloadQuestions.size(), 1, 5000);
        QVERIFY(!f.Desktop.ReloadQuestions.front().contains(QStringLiteral("unsaved")));
        // The two movables' WAD is shown now, not editable.
        QTRY_VERIFY(!w.WadEditable());
        QCOMPARE(w.Wad.Movables.size(), std::size_t(2));
        QCOMPARE(w.ShownFile(), path);
    }

    void ADumpTheWindowWroteAndSomeoneChangedIsAskedAbout() {
        WindowFixture f;
        const QString wad = f.Write(QStringLiteral("w.wad"), EditableWad());
        TPellomarMain& w = f.Start({wad});
        w.Commands().DumpCommand();
        QCOMPARE(f.Desktop.ReplaceQuestions.size(), 0);
        const QString notes = f.PathOf(QStringLiteral("w.txt"));
        w.Commands().DumpCommand(); // its own dump: replaced without a question
        QCOMPARE(f.Desktop.ReplaceQuestions.size(), 0);
        WriteAsAnotherProgram(notes, QByteArray("my notes\n"));
        w.Commands().DumpCommand();
        QCOMPARE(f.Desktop.ReplaceQuestions.size(), 1);
        QCOMPARE(ReadFile(notes), QByteArray("my notes\n"));
    }

    void AWriteProtectedTargetIsRefusedBeforeAnyQuestion() {
        if (::geteuid() == 0)
            QSKIP("root may write every file: nothing is write-protected");
        WindowFixture f;
        const QString wad = f.Write(QStringLiteral("w.wad"), EditableWad());
        const QString notes = f.Write(QStringLiteral("w.txt"), QByteArray("my notes\n"));
        QVERIFY(QFile::setPermissions(notes, QFileDevice::ReadOwner));
        TPellomarMain& w = f.Start({wad});
        w.Commands().DumpCommand();
        QCOMPARE(f.Desktop.ReplaceQuestions.size(), 0);
        QCOMPARE(f.Desktop.Errors.size(), 1);
        QVERIFY(f.Desktop.Errors.front().endsWith(QStringLiteral("w.txt: cannot dump: the file is write-protected")));
        QCOMPARE(ReadFile(notes), QByteArray("my notes\n"));
    }
};

PELLOMAR_UI_TEST(ForeignChangesTest);
#include "ForeignChangesTest.moc"
