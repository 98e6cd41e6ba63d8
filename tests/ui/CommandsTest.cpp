// The context menu and its shortcut keys, and the save, dump and rebuild
// commands, with their failures.
#include "platform/FileDialogs.h"
#include "tree/OutlineModel.h"
#include "window/PanelStatusBar.h"
#include "UiTestMain.h"
#include "WindowFixture.h"
#include "support/OperationFixtures.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// Handed around as plain int in the data tables, which is why StartWith takes an int. Only
// kEditable gives a WAD that can be saved, dumped and rebuilt; for kNothing the window starts
// without an argument.
enum OpenKind { kNothing, kEditable, kNotEditable, kWrongExtension, kLoadError };

// Opens the kind of WAD asked for in `f`'s window, which it starts.
void StartWith(WindowFixture& f, int kind) {
    QStringList arguments;
    switch (kind) {
    case kEditable: arguments << f.Write(QStringLiteral("w.wad"), EditableWad()); break;
    case kNotEditable: arguments << f.Write(QStringLiteral("w.wad"), TwoMovablesWad()); break;
    case kWrongExtension: arguments << f.Write(QStringLiteral("w.wadx"), EditableWad()); break;
    // The length is explicit because the literal holds a zero byte. These are the first two of the
    // four bytes of version 129, so the load runs out of data inside the version field.
    case kLoadError: arguments << f.Write(QStringLiteral("w.wad"), QByteArray("\x81\0", 2)); break;
    default: break;
    }
    f.Start(arguments);
}

// Right-clicks the tree at a row (or below the last row) and returns with the menu open.
void RightClick(TPellomarMain& w, const QModelIndex& row) {
    QWidget* viewport = w.TreeView->viewport();
    // visualRect gives viewport coordinates, which is also what the click is sent in. The point
    // used for an invalid index lies below the rows only while the tree is short enough to leave
    // the bottom of the viewport empty.
    const QPoint at = row.isValid() ? w.TreeView->visualRect(row).center() : QPoint(5, viewport->height() - 5);
    QTest::mouseClick(viewport, Qt::RightButton, Qt::NoModifier, at);
    // QTest::mouseClick sends a press and a release but no context menu event, so that one is sent
    // by hand, with the same point in local and global coordinates.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QCoreApplication::sendEvent(viewport, &menu);
}

WadFixture LongMeshTreeWad() {
    WadFixture f = EditableWad();
    f.MeshTree.insert(f.MeshTree.end(), {2, 0, 300, 0}); // one word group more than the meshes need
    return f;
}

WadFixture NoMeshPointerWad() {
    WadFixture f = EditableWad();
    f.MeshPointers.clear(); // loads and outlines, but cannot be rebuilt
    return f;
}

QString Text(const QModelIndex& index) { return index.data().toString(); }
} // namespace

// Each test makes a WindowFixture of its own, so windows, files and recorded calls are not carried
// from one test to the next. The fixture's Desktop records beeps, dialogs and error texts, and
// these add up during a test, so checks compare with an earlier value or an expected total. A
// dialog with no entry in DialogAnswers ends as if the user had cancelled it.
class CommandsTest : public QObject {
    Q_OBJECT
private slots:
    void MenuEnablingFollowsTheLastOpen_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("editable");
        QTest::newRow("nothing open") << int(kNothing) << false;
        QTest::newRow("editable") << int(kEditable) << true;
        QTest::newRow("several objects") << int(kNotEditable) << false;
        QTest::newRow("wrong extension") << int(kWrongExtension) << false;
        QTest::newRow("load error") << int(kLoadError) << false;
    }
    void MenuEnablingFollowsTheLastOpen() {
        QFETCH(int, kind);
        QFETCH(bool, editable);
        WindowFixture f;
        StartWith(f, kind);
        TPellomarMain& w = *f.Window;
        QVERIFY(f.ShowActive());
        // A known text is put in the panel first, so that the empty message below shows that the
        // menu cleared it. The beeps are read after the WAD was opened, which leaves sounds of a
        // failed open out of the comparison.
        w.StatusBar->SetPanelText(1, QStringLiteral("  earlier message"));
        const int beeps = f.Desktop.Beeps;
        RightClick(w, {});
        QTRY_VERIFY(w.PopupMenu()->isVisible());
        QCOMPARE(f.Message(), QString()); // emptied, without a sound
        QCOMPARE(f.Desktop.Beeps, beeps);
        QVERIFY(f.MenuEnabled(1));
        QCOMPARE(f.MenuEnabled(2), editable);
        QCOMPARE(f.MenuEnabled(3), editable);
        QCOMPARE(f.MenuEnabled(9), editable);
        w.PopupMenu()->close();
    }

    void RightClickSelectsTheNode() {
        WindowFixture f;
        StartWith(f, kEditable);
        TPellomarMain& w = *f.Window;
        QVERIFY(f.ShowActive());
        const QModelIndex version = f.Find(QStringLiteral("Version: "));
        QVERIFY(version.isValid());
        // Without this check the test could pass with the node already current before the click.
        QVERIFY(w.TreeView->currentIndex() != version);
        RightClick(w, version);
        QTRY_VERIFY(w.PopupMenu()->isVisible());
        w.PopupMenu()->close(); // no choice made
        QCOMPARE(w.TreeView->currentIndex(), version);
        QCOMPARE(w.Outline().PictureOf(version), 0);
    }

    // Two states by four keys give eight rows. F3 opens a dialog whatever is loaded, so its acts
    // is true in both states; for the other three keys acts equals editable.
    void Shortcuts_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<bool>("acts");
        for (bool editable : {false, true}) {
            const char* state = editable ? "editable" : "not editable";
            QTest::addRow("F3, %s", state) << int(Qt::Key_F3) << 0 << editable << true;
            QTest::addRow("Ctrl+S, %s", state) << int(Qt::Key_S) << int(Qt::ControlModifier) << editable << editable;
            QTest::addRow("F4, %s", state) << int(Qt::Key_F4) << 0 << editable << editable;
            QTest::addRow("F10, %s", state) << int(Qt::Key_F10) << 0 << editable << editable;
        }
    }
    void Shortcuts() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, editable);
        QFETCH(bool, acts);
        WindowFixture f;
        StartWith(f, editable ? kEditable : kNotEditable);
        TPellomarMain& w = *f.Window;
        QVERIFY(f.ShowActive());
        const QString dump = f.PathOf(QStringLiteral("w.txt"));
        // Both baselines are taken after the window opened its WAD, since building the outline
        // pumps too and would otherwise count as a sign of the rebuild.
        const std::int32_t pumped = w.PumpCounter();
        const int beeps = f.Desktop.Beeps;

        w.StatusBar->SetPanelText(1, QStringLiteral("  earlier message"));
        QTest::keyClick(&w, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        // Every shortcut first runs PopupMenuPopup, which empties the panel;
        // a dump or rebuild then says what it did, and an unavailable command
        // says why, with a beep.
        const QString command = key == Qt::Key_S ? QStringLiteral("Save Wad File")
                                : key == Qt::Key_F4 ? QStringLiteral("Dump Wad to Text File")
                                                    : QStringLiteral("Rebuild Wad");
        // The unavailable case is tested first, so command matters only there. An acting F3 or
        // Ctrl+S expects an empty panel, because no answer was queued and its dialog is cancelled.
        // For example, F4 on the WAD with two movables expects the refusal naming the dump, while
        // on an editable WAD it expects the line count.
        const QString done =
            !acts ? QStringLiteral("  %1 is not available: the WAD holds 2 movables and 0 static meshes; only a WAD "
                                   "with exactly one movable and no static mesh can be saved, dumped or rebuilt")
                        .arg(command)
            : key == Qt::Key_F4  ? QStringLiteral("  Dumped %1 lines to w.txt").arg(w.Outline().Store().Count())
            : key == Qt::Key_F10 ? QStringLiteral("  Rebuilt")
                                 : QString();
        QCOMPARE(f.Message(), done);
        QCOMPARE(f.Desktop.Beeps, beeps + (acts ? 0 : 1));
        QVERIFY(!w.PopupMenu()->isVisible());
        const bool dialogRan = !f.Desktop.DialogsRun.isEmpty();
        switch (key) {
        case Qt::Key_F3:
            QCOMPARE(dialogRan, acts);
            // dialogRan is tested before front(), which must not be called on an empty list. The
            // Ctrl+S case uses the reverse form, since there it is right that no dialog ran when
            // the command is unavailable.
            QVERIFY(dialogRan && f.Desktop.DialogsRun.front() == w.OpenDialog);
            break;
        case Qt::Key_S:
            QCOMPARE(dialogRan, acts);
            QVERIFY(!dialogRan || f.Desktop.DialogsRun.front() == w.SaveDialog);
            break;
        case Qt::Key_F4:
            QCOMPARE(QFile::exists(dump), acts);
            QVERIFY(!dialogRan);
            break;
        default: // F10: the rebuild builds the outline again, which pumps
            QCOMPARE(w.PumpCounter() != pumped, acts);
            QVERIFY(!dialogRan);
            break;
        }
        QCOMPARE(f.MenuEnabled(2), editable);
        QVERIFY(f.Desktop.Errors.isEmpty());
    }

    void MenuItemsRunTheirCommands() {
        WindowFixture f;
        StartWith(f, kEditable);
        TPellomarMain& w = *f.Window;
        // Called as it would be before the menu shows, because a QAction that is disabled ignores
        // trigger().
        w.PopupMenuPopup({});
        w.MenuItem03()->trigger();
        QVERIFY(QFile::exists(f.PathOf(QStringLiteral("w.txt"))));
        w.MenuItem02()->trigger();
        w.MenuItem01()->trigger();
        QCOMPARE(f.Desktop.DialogsRun, (QList<const WadFileDialog*>{w.SaveDialog, w.OpenDialog}));
        w.N1()->trigger(); // the separator is no command
        QCOMPARE(f.Desktop.DialogsRun.size(), 2);
    }

    // The rule under test: .wad is added unless the name already ends in it, whatever its case.
    // Thus saved.WAD stays as it is, while saved.wad.bak ends in another extension and becomes
    // saved.wad.bak.wad.
    void SaveNaming_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "saved" << "saved.wad";
        QTest::newRow(".WAD") << "saved.WAD" << "saved.WAD";
        QTest::newRow(".wad.bak") << "saved.wad.bak" << "saved.wad.bak.wad";
    }
    void SaveNaming() {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        WindowFixture f;
        const QString source = f.Write(QStringLiteral("damaged.wad"), DamagedEditableWad());
        TPellomarMain& w = f.Start({source});
        QCOMPARE(w.FixCount(), 1);
        f.Desktop.DialogAnswers = {f.PathOf(chosen)};
        w.Commands().SaveWadAs();
        QCOMPARE(f.Desktop.DialogStartNames, QStringList{source}); // starts from the WAD shown
        QCOMPARE(w.FixCount(), 0);
        QCOMPARE(f.Message(), QStringLiteral("  Saved ") + written);
        QCOMPARE(f.FileLabel(), f.PathOf(written));
        QCOMPARE(f.FileLabelColour(), TPellomarMain::WindowTextColour());
        QVERIFY(f.Desktop.Errors.isEmpty());

        // The file holds the record with its repair, byte for byte.
        WadFixture repaired = DamagedEditableWad();
        // The repair made on load is applied by hand, and the expected bytes come from the
        // fixture's own serialiser, so an error shared by the program's reader and writer would
        // still show.
        repaired.Animations[0].FrameEnd = 1;
        const std::vector<std::uint8_t> expected = repaired.Bytes();
        QCOMPARE(ReadFile(f.PathOf(written)),
                 QByteArray(reinterpret_cast<const char*>(expected.data()), qsizetype(expected.size())));
        if (written != chosen)
            QVERIFY(!QFile::exists(f.PathOf(chosen)));

        // The next save again starts from the WAD shown, not from this save.
        w.Commands().SaveWadAs();
        QCOMPARE(f.Desktop.DialogStartNames.last(), source);
    }

    // No answer is queued, so the save dialog is cancelled. The repair count and the message are
    // cleared all the same, while the file label keeps naming the source. Comparing the file names
    // before and after would reveal a leftover temporary file as well as a saved one.
    void ACancelledSaveWritesNothingAndResetsTheCount() {
        WindowFixture f;
        const QString source = f.Write(QStringLiteral("damaged.wad"), DamagedEditableWad());
        TPellomarMain& w = f.Start({source});
        QCOMPARE(f.Message(), QStringLiteral("  Quick Fix applied (1)"));
        const QStringList before = QDir(f.Folder.path()).entryList(QDir::Files);
        w.Commands().SaveWadAs();
        QCOMPARE(f.Desktop.DialogsRun.size(), 1);
        QCOMPARE(QDir(f.Folder.path()).entryList(QDir::Files), before);
        QCOMPARE(w.FixCount(), 0);
        QCOMPARE(f.Message(), QString());
        QCOMPARE(f.FileLabel(), source);
    }

    void ASaveErrorShowsTheBoxAndLeavesTheLabel() {
        WindowFixture f;
        StartWith(f, kEditable);
        TPellomarMain& w = *f.Window;
        const QString shown = f.FileLabel();
        const QString target = f.PathOf(QStringLiteral("no/such/folder/out.wad"));
        f.Desktop.DialogAnswers = {target};
        w.Commands().SaveWadAs();
        QCOMPARE(f.Desktop.Errors.size(), 1);
        QCOMPARE(f.Desktop.Errors.front(), target + QStringLiteral(": cannot save: No such file or directory"));
        QCOMPARE(f.FileLabel(), shown);
        QVERIFY(w.isEnabled());

        // A second save, to a folder that exists, shows that the failure left the command working.
        // The error list is not emptied between the two, so a size still at 1 means the second
        // save added none.
        f.Desktop.DialogAnswers = {f.PathOf(QStringLiteral("out.wad"))};
        w.Commands().SaveWadAs(); // still usable
        QVERIFY(QFile::exists(f.PathOf(QStringLiteral("out.wad"))));
        QCOMPARE(f.Desktop.Errors.size(), 1);
    }

    // Both dumps go to w.txt, beside the WAD. The quick load gives a smaller outline, so a dump
    // that appended to the file or left the old tail in place would fail the size, the Animation
    // 00 or the line count check.
    void DumpingTwiceKeepsOnlyTheSecondOutline() {
        WindowFixture f;
        StartWith(f, kEditable);
        TPellomarMain& w = *f.Window;
        const QString dump = f.PathOf(QStringLiteral("w.txt"));
        w.Commands().DumpCommand();
        const QByteArray full = ReadFile(dump);
        QVERIFY(full.startsWith("WAD\r\n\t"));
        QVERIFY(full.contains("\t\tAnimation 00\r\n"));
        QCOMPARE(full.count("\r\n"), qsizetype(w.Outline().Store().Count()));

        // The button has to be set before OpenWad, since it is the load that takes notice of it.
        w.QuickLoadSB->setChecked(true);
        w.OpenWad(f.PathOf(QStringLiteral("w.wad")));
        w.Commands().DumpCommand();
        const QByteArray quick = ReadFile(dump);
        QVERIFY(quick.size() < full.size());
        QVERIFY(!quick.contains("Animation 00"));
        QCOMPARE(quick.count("\r\n"), qsizetype(w.Outline().Store().Count()));
        QVERIFY(f.Desktop.Errors.isEmpty());
    }

    void ADumpErrorShowsTheBox() {
        WindowFixture f;
        QVERIFY(QDir().mkpath(f.PathOf(QStringLiteral("sub"))));
        const QString wad = f.Write(QStringLiteral("sub/w.wad"), EditableWad());
        TPellomarMain& w = f.Start({wad});
        // Removing the folder after the load lets the WAD open normally and makes only the dump's
        // attempt to create its file fail.
        QVERIFY(QDir(f.PathOf(QStringLiteral("sub"))).removeRecursively());
        const std::size_t nodes = w.Outline().Store().Count();
        w.Commands().DumpCommand();
        QCOMPARE(f.Desktop.Errors.size(), 1);
        QCOMPARE(f.Desktop.Errors.front(),
                 f.PathOf(QStringLiteral("sub/w.txt")) + QStringLiteral(": cannot dump: cannot create the file: No such file or directory"));
        QCOMPARE(w.Outline().Store().Count(), nodes);
        QVERIFY(w.isEnabled());
    }

    void RebuildThenDumpHoldsTheRebuiltOutline() {
        WindowFixture f;
        const QString wad = f.Write(QStringLiteral("long.wad"), LongMeshTreeWad());
        TPellomarMain& w = f.Start({wad});
        // Twelve words are the eight the meshes need plus the one extra group of four; the rebuild
        // is expected to drop that group.
        QCOMPARE(Text(f.Find(QStringLiteral("# Mesh Tree: "))), QStringLiteral("# Mesh Tree: 12"));
        w.Commands().RebuildCommand();
        QVERIFY(f.Desktop.Errors.isEmpty());
        QVERIFY(!w.Busy());
        QVERIFY(w.isEnabled());
        QVERIFY(w.WadEditable());
        QCOMPARE(w.Wad.MeshTreeCount, 8);
        QCOMPARE(Text(f.Find(QStringLiteral("# Mesh Tree: "))), QStringLiteral("# Mesh Tree: 8"));
        QCOMPARE(Text(w.TreeView->currentIndex()), QStringLiteral("Mesh 00"));
        w.Commands().DumpCommand();
        const QByteArray dump = ReadFile(f.PathOf(QStringLiteral("long.txt")));
        QVERIFY(dump.contains("\t# Mesh Tree: 8\r\n"));
        QVERIFY(!dump.contains("# Mesh Tree: 12"));
        // Not written anywhere until saved.
        QCOMPARE(ReadFile(wad).size(), qsizetype(LongMeshTreeWad().Bytes().size()));
    }

    void ARebuildErrorShowsTheBoxAndLeavesTheRecord() {
        WindowFixture f;
        const QString wad = f.Write(QStringLiteral("w.wad"), NoMeshPointerWad());
        TPellomarMain& w = f.Start({wad});
        // An empty error list here shows that the WAD loaded, so the one error counted later
        // belongs to the rebuild.
        QVERIFY(f.Desktop.Errors.isEmpty());
        const std::size_t nodes = w.Outline().Store().Count();
        const std::int32_t meshTree = w.Wad.MeshTreeCount;
        w.Commands().RebuildCommand();
        QCOMPARE(f.Desktop.Errors.size(), 1);
        // The rulebook's refusal: the rebuilt mesh tree needs a mesh pointer.
        QVERIFY2(f.Desktop.Errors.front().startsWith(wad + QStringLiteral(": not rebuilt: WAD: MeshPointerCount 0 is below 1: ")),
                 qPrintable(f.Desktop.Errors.front()));
        // The window must be idle again after the refusal: not busy, enabled, its status bar back
        // to panels and the outline's model attached.
        QVERIFY(!w.Busy());
        QVERIFY(w.isEnabled());
        QVERIFY(!w.StatusBar->SingleTextShown());
        QCOMPARE(w.Wad.MeshTreeCount, meshTree);
        QCOMPARE(w.Outline().Store().Count(), nodes);
        QVERIFY(w.Outline().Model().Attached());
    }

    // The window's rebuild measures what the command line's measures: a
    // re-pack far past the budget is refused in the error box, and the
    // record, its outline and the title stay as they were; nothing is written.
    void ARebuildOverTheBudgetIsRefusedAndChangesNothing() {
        WindowFixture f;
        const WadFixture past = KeyframesFarPastTheData();
        const QString wad = f.Write(QStringLiteral("past.wad"), past);
        TPellomarMain& w = f.Start({wad});
        QVERIFY(f.Desktop.Errors.isEmpty());
        QVERIFY(w.WadEditable());
        QVERIFY(!w.isWindowModified());
        // The F10 shortcut needs an active window to receive the key; tests that call Commands()
        // directly can do without this step.
        QVERIFY(f.ShowActive());
        const std::size_t nodes = w.Outline().Store().Count();
        // Taken as copies, because references into the record would follow a change made by the
        // rebuild and compare equal.
        const std::vector<std::uint16_t> frames = w.Wad.Frames;
        const std::vector<TWadAnimation> animations = w.Wad.Animations;

        QTest::keyClick(&w, Qt::Key_F10);
        QCOMPARE(f.Desktop.Errors.size(), 1);
        // 11 animations x 65536 keyframes x 255 words: 367,656,960 bytes of keyframes alone.
        QVERIFY2(f.Desktop.Errors.front().startsWith(wad + QStringLiteral(": not rebuilt: the rebuilt WAD would need 351 MiB, "
                                                                          "more than the budget of 64 MiB for a file of ")),
                 qPrintable(f.Desktop.Errors.front()));
        QVERIFY(!w.Busy());
        QVERIFY(w.isEnabled());
        QCOMPARE(w.Wad.Frames, frames);
        // The sizes are compared first, and a failed QCOMPARE leaves the test, so std::equal
        // cannot run past the end of a shorter list. The records themselves are compared bytewise.
        QCOMPARE(w.Wad.Animations.size(), animations.size());
        QVERIFY(std::equal(animations.begin(), animations.end(), w.Wad.Animations.begin(),
                           [](const TWadAnimation& a, const TWadAnimation& b) { return std::memcmp(&a, &b, sizeof a) == 0; }));
        QCOMPARE(w.Outline().Store().Count(), nodes);
        QVERIFY(w.WadEditable());
        QVERIFY(!w.isWindowModified());
        QCOMPARE(ReadFile(wad).size(), qsizetype(past.Bytes().size()));
        // past.wad alone in the folder means that neither a rebuilt copy nor a temporary file was
        // left behind.
        QCOMPARE(QDir(f.Folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{QStringLiteral("past.wad")});
    }
};

PELLOMAR_UI_TEST(CommandsTest);
#include "CommandsTest.moc"
