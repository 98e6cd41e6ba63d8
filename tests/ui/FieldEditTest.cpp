// Editing a value where the window shows it: F2 opens an editor on the
// line with its value, Enter sets it (the line, the problems, the title's
// mark follow), Esc leaves it, Tab goes on to the next value line; Edit >
// Undo and Redo walk back to the file's bytes and forward again; any WAD's
// edits are saved through the save dialog. The model stays read-only until
// an edit is asked for and passes Qt's checks throughout.
#include "UiTestMain.h"
#include "WindowFixture.h"
#include "tree/OutlineModel.h"
#include "wad/ByteSink.h"
#include "wad/WadOffsets.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTreeView>

namespace {

// The line `prefix` names, opened to and made current.
QModelIndex GoTo(WindowFixture& f, const QString& prefix) {
    const QModelIndex line = f.Find(prefix);
    for (QModelIndex up = line.parent(); up.isValid(); up = up.parent()) f.Window->TreeView->expand(up);
    f.Window->TreeView->setCurrentIndex(line);
    return line;
}

QLineEdit* Editor() { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }

// Types `text` over the editor's and presses `key`; the edit is made once the editor is gone.
void TypeAndPress(const QString& text, Qt::Key key) {
    QTRY_VERIFY(Editor());
    QLineEdit* editor = Editor();
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, key);
    // The edit is made once the editor has gone: on the next turn of the loop.
    QTRY_VERIFY(QApplication::focusWidget() != editor || key == Qt::Key_Tab);
    QTest::qWait(10);
}

QByteArray Saved(const TWad& wad) {
    MemorySink sink;
    SaveWad(wad, sink);
    return QByteArray(reinterpret_cast<const char*>(sink.Bytes().data()), qsizetype(sink.Bytes().size()));
}

} // namespace

class FieldEditTest : public QObject {
    Q_OBJECT
private slots:
    void F2EnterSetsTheValueAndUndoGivesTheFilesBytesBack() {
        WindowFixture f;
        const QString path = f.Write(QStringLiteral("two.wad"), TwoMovablesWad());
        TPellomarMain& w = f.Start({path});
        QVERIFY(f.ShowActive());
        QAbstractItemModelTester tester(&w.Outline().Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        w.FullOutlineCommand();
        const QByteArray file = ReadFile(path);
        QVERIFY(!w.isWindowModified());

        const QModelIndex line = GoTo(f, QStringLiteral("NextAnimation: "));
        QCOMPARE(w.Outline().Model().flags(line) & Qt::ItemIsEditable, Qt::ItemFlags());
        QTest::keyClick(w.TreeView, Qt::Key_F2);
        QTRY_VERIFY(Editor());
        QCOMPARE(Editor()->text(), QStringLiteral("0"));
        TypeAndPress(QStringLiteral("7"), Qt::Key_Return);
        QTRY_COMPARE(f.Find(QStringLiteral("NextAnimation: ")).data().toString(), QStringLiteral("NextAnimation: 7"));
        QVERIFY(w.isWindowModified());
        QCOMPARE(f.Message(), QStringLiteral("  Set animation 0 NextAnimation: 0 -> 7"));
        QVERIFY(w.Commands().EditMenu->actions().first()->text().contains(QStringLiteral("animation 0 NextAnimation: 0 -> 7")));
        // Read-only again once the editor closed.
        QCOMPARE(w.Outline().Model().flags(line) & Qt::ItemIsEditable, Qt::ItemFlags());

        QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.Find(QStringLiteral("NextAnimation: ")).data().toString(), QStringLiteral("NextAnimation: 0"));
        QVERIFY(!w.isWindowModified());
        QCOMPARE(Saved(w.Wad), file);
        QTest::keyClick(&w, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(f.Find(QStringLiteral("NextAnimation: ")).data().toString(), QStringLiteral("NextAnimation: 7"));
        QVERIFY(w.isWindowModified());

        // A WAD that is not editable saves its edits through the save dialog.
        const QString saved = f.PathOf(QStringLiteral("edited.wad"));
        f.Desktop.DialogAnswers = {saved};
        QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
        QByteArray expected = file;
        const qsizetype at = qsizetype(TWadOffsets(w.Wad).Element(WadSection::Animations, 0, 28));
        expected[at] = 7;
        QCOMPARE(ReadFile(saved), expected);
        QVERIFY(!w.isWindowModified());
        QVERIFY(f.Desktop.Errors.isEmpty());
    }

    void EscLeavesTheValueAndARefusalSaysWhy() {
        WindowFixture f;
        TPellomarMain& w = f.Start({f.Write(QStringLiteral("w.wad"), EditableWad())});
        QVERIFY(f.ShowActive());
        GoTo(f, QStringLiteral("FrameRate: "));
        QTest::keyClick(w.TreeView, Qt::Key_F2);
        TypeAndPress(QStringLiteral("9"), Qt::Key_Escape);
        QCOMPARE(f.Find(QStringLiteral("FrameRate: ")).data().toString(), QStringLiteral("FrameRate: 1"));
        QTest::keyClick(w.TreeView, Qt::Key_F2);
        TypeAndPress(QStringLiteral("300"), Qt::Key_Return);
        QCOMPARE(f.Find(QStringLiteral("FrameRate: ")).data().toString(), QStringLiteral("FrameRate: 1"));
        QTRY_VERIFY(f.Message().contains(QStringLiteral("0 to 255")));
        QVERIFY(!w.isWindowModified());
        QCOMPARE(f.Desktop.Beeps, 1);
        // A count the structure decides: refused with the way to change it.
        GoTo(f, QStringLiteral("NumMeshes: "));
        QTest::keyClick(w.TreeView, Qt::Key_F2);
        TypeAndPress(QStringLiteral("2"), Qt::Key_Return);
        QTRY_VERIFY(f.Message().contains(QStringLiteral("extract, merge")));
        // A line that shows no value opens no editor.
        GoTo(f, QStringLiteral("Movable 0"));
        QTest::keyClick(w.TreeView, Qt::Key_F2);
        QVERIFY(!Editor());
        QVERIFY(f.Message().contains(QStringLiteral("Nothing to edit")));
    }

    void TabSetsTheValueAndEditsTheNextValueLine() {
        WindowFixture f;
        TPellomarMain& w = f.Start({f.Write(QStringLiteral("w.wad"), EditableWad())});
        QVERIFY(f.ShowActive());
        QAbstractItemModelTester tester(&w.Outline().Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        GoTo(f, QStringLiteral("NextAnimation: "));
        QTest::keyClick(w.TreeView, Qt::Key_F2);
        TypeAndPress(QStringLiteral("3"), Qt::Key_Tab);
        QTRY_COMPARE(f.Find(QStringLiteral("NextAnimation: ")).data().toString(), QStringLiteral("NextAnimation: 3"));
        QTRY_VERIFY(Editor());
        QTRY_COMPARE(w.TreeView->currentIndex(), f.Find(QStringLiteral("NextFrame: ")));
        TypeAndPress(QStringLiteral("4"), Qt::Key_Return);
        QTRY_COMPARE(f.Find(QStringLiteral("NextFrame: ")).data().toString(), QStringLiteral("NextFrame: 4"));
        QVERIFY(w.isWindowModified());
    }

    void AnEditThatReshapesTheOutlineKeepsTheTreeAsItWas() {
        WindowFixture f;
        TPellomarMain& w = f.Start({f.Write(QStringLiteral("w.wad"), EditableWad())});
        QVERIFY(f.ShowActive());
        QAbstractItemModelTester tester(&w.Outline().Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QModelIndex rotation = GoTo(f, QStringLiteral("Mesh 01: $4000"));
        const OutlineView::RowPath path = w.Outline().PathOf(rotation);
        QTest::keyClick(w.TreeView, Qt::Key_F2);
        // All three axes take a word more than FrameSize holds: refused.
        TypeAndPress(QStringLiteral("X=1 Y=2 Z=3"), Qt::Key_Return);
        QTRY_VERIFY(f.Message().contains(QStringLiteral("would not fit FrameSize 12")));
        // FrameSize 13 makes room (the keyframe then reads one word of the next: nothing).
        GoTo(f, QStringLiteral("FrameSize: "));
        QTest::keyClick(w.TreeView, Qt::Key_F2);
        TypeAndPress(QStringLiteral("13"), Qt::Key_Return);
        QTRY_COMPARE(f.Find(QStringLiteral("FrameSize: ")).data().toString(), QStringLiteral("FrameSize: 13"));
        QCOMPARE(w.Outline().PathOf(w.TreeView->currentIndex()), w.Outline().PathOf(f.Find(QStringLiteral("FrameSize: "))));
        QVERIFY(w.TreeView->isExpanded(w.Outline().IndexOfPath(path).parent()));
        QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.Find(QStringLiteral("FrameSize: ")).data().toString(), QStringLiteral("FrameSize: 12"));
        QVERIFY(!w.isWindowModified());
    }
};

PELLOMAR_UI_TEST(FieldEditTest);
#include "FieldEditTest.moc"
