// What a user trips over first: where saves and dumps go for a WAD named by a
// relative path, the keyboard focus after busy work, lines wider than the
// tree, opening huge branches, long paths in the label, and what the message
// panel says after each command.
#include "platform/FileDialogs.h"
#include "tree/OutlineModel.h"
#include "window/PanelStatusBar.h"
#include "UiTestMain.h"
#include "WindowFixture.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QTreeView>

namespace {

// Runs the rest of a test with the working folder changed, as a shell would
// start the program from another folder.
class WorkingFolder {
public:
    explicit WorkingFolder(const QString& folder) : before_(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~WorkingFolder() { QDir::setCurrent(before_); }

private:
    QString before_;
};

// One animation of 8000 keyframes of 14 lines each: 112,001 lines below
// "# Frames", in levels of 1, 8000, 24,000 and 80,000 lines.
WadFixture ManyKeyframesWad() {
    WadFixture f = WadFixture::SingleObject(1);
    f.Animations = {Anim().Size(10).Rate(1).Frames(0, 7999)};
    f.Frames.assign(80000, 0x4000);
    return f;
}

// A mesh tree in which every mesh hangs below the one before: 60 levels deep.
WadFixture DeepMeshTreeWad() {
    WadFixture f = WadFixture::SingleObject(3);
    for (int i = 0; i < 60; ++i) f.MeshTree.insert(f.MeshTree.end(), {0, i, -1000000, 123456});
    return f;
}

} // namespace

class WindowUseTest : public QObject {
    Q_OBJECT
private slots:
    void ARelativePathSavesAndDumpsInTheWadsOwnFolder() {
        WindowFixture f;
        QVERIFY(QDir().mkpath(f.PathOf(QStringLiteral("levels"))));
        QVERIFY(QDir().mkpath(f.PathOf(QStringLiteral("elsewhere"))));
        const QString wad = f.Write(QStringLiteral("levels/w.wad"), EditableWad());
        {
            WorkingFolder cwd(f.Folder.path());
            f.Start({QStringLiteral("levels/../levels/w.wad")});
        }
        TPellomarMain& w = *f.Window;
        WorkingFolder cwd(f.PathOf(QStringLiteral("elsewhere"))); // the folder changes later on
        QCOMPARE(f.FileLabel(), wad);
        QCOMPARE(w.OpenDialog->FileName(), wad);

        w.Commands().DumpCommand();
        QVERIFY(QFile::exists(f.PathOf(QStringLiteral("levels/w.txt"))));
        QVERIFY(QDir(f.PathOf(QStringLiteral("elsewhere"))).isEmpty());

        // Enter in the save dialog confirms the name it starts from.
        w.Commands().SaveWadAs();
        QCOMPARE(f.Desktop.DialogStartNames.last(), wad);
        f.Desktop.DialogAnswers = {f.Desktop.DialogStartNames.last()};
        w.Commands().SaveWadAs();
        QCOMPARE(f.FileLabel(), wad);
        QCOMPARE(f.Message(), QStringLiteral("  Saved w.wad"));
        QVERIFY(QDir(f.PathOf(QStringLiteral("elsewhere"))).isEmpty());
        // The open dialog, too, starts from the WAD itself.
        w.LoadDialog();
        QCOMPARE(f.Desktop.DialogStartNames.last(), wad);
        QVERIFY(f.Desktop.Errors.isEmpty());
    }

    void TheTreeHasTheFocusAfterARebuildAndAnOpen() {
        WindowFixture f;
        const QString wad = f.Write(QStringLiteral("w.wad"), EditableWad());
        TPellomarMain& w = f.Start({wad});
        QVERIFY(f.ShowActive());
        QTRY_VERIFY(w.TreeView->hasFocus());
        QTest::keyClick(&w, Qt::Key_F10);
        QCOMPARE(f.Message(), QStringLiteral("  Rebuilt"));
        QTRY_VERIFY(w.TreeView->hasFocus());
        const QModelIndex before = w.TreeView->currentIndex();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QVERIFY(w.TreeView->currentIndex() != before);

        f.Desktop.DialogAnswers = {wad};
        QTest::keyClick(&w, Qt::Key_F3);
        QCOMPARE(f.Desktop.DialogsRun.size(), 1);
        QTRY_VERIFY(w.TreeView->hasFocus());
        QVERIFY(f.Desktop.Errors.isEmpty());
    }

    void TheTreeScrollsSidewaysToItsDeepestLine() {
        WindowFixture f;
        TPellomarMain& w = f.Start({f.Write(QStringLiteral("deep.wad"), DeepMeshTreeWad())});
        QVERIFY(f.ShowActive());
        QVERIFY(w.Outline().Extent().Depth > 60);
        QScrollBar* sideways = w.TreeView->horizontalScrollBar();
        QVERIFY(sideways->maximum() > 0);
        // The deepest mesh, open below "Mesh 00", is in reach at the far right.
        const QModelIndex deepest = f.Find(QStringLiteral("Mesh 62: "));
        QVERIFY(deepest.isValid());
        w.TreeView->scrollTo(deepest);
        sideways->setValue(sideways->maximum());
        const QRect row = w.TreeView->visualRect(deepest);
        QVERIFY2(row.left() >= 0 && row.left() < w.TreeView->viewport()->width(), qPrintable(QString::number(row.left())));
        const int textWidth = w.TreeView->fontMetrics().horizontalAdvance(deepest.data().toString());
        QVERIFY(row.left() + textWidth <= w.TreeView->viewport()->width());

        // Never narrower than the view, so short outlines need no scrolling.
        w.OpenWad(f.Write(QStringLiteral("flat.wad"), WadFixture{}));
        QCOMPARE(w.TreeView->header()->sectionSize(0), w.TreeView->viewport()->width());
        QCOMPARE(sideways->maximum(), 0);
    }

    void ExpandAllOpensOnlyAsManyLevelsAsFit() {
        WindowFixture f;
        TPellomarMain& w = f.Start({f.Write(QStringLiteral("many.wad"), ManyKeyframesWad())});
        QVERIFY(f.ShowActive());
        const QModelIndex frames = f.Find(QStringLiteral("# Frames: "));
        const QModelIndex keyframe = w.Outline().Model().index(7999, 0, w.Outline().Model().index(0, 0, frames));
        const QModelIndex box = w.Outline().Model().index(0, 0, keyframe);
        QCOMPARE(box.data().toString(), QStringLiteral("BoundingBox"));
        w.TreeView->setCurrentIndex(frames);
        QTest::keyClick(w.TreeView, Qt::Key_Asterisk);
        // 1 + 8000 + 24,000 lines shown; the 80,000 fields would pass 100,000.
        QVERIFY(w.TreeView->isExpanded(frames));
        QVERIFY(w.TreeView->isExpanded(keyframe));
        QVERIFY(!w.TreeView->isExpanded(box));
        QCOMPARE(f.Message(), QStringLiteral("  Expanded 3 levels only: all would show over 100000 lines"));

        // A branch that fits opens all the way, with nothing to say.
        w.StatusBar->SetPanelText(1, QString());
        w.TreeView->setCurrentIndex(box);
        QTest::keyClick(w.TreeView, Qt::Key_Asterisk);
        QVERIFY(w.TreeView->isExpanded(box));
        QCOMPARE(f.Message(), QString());
    }

    void ALongPathLosesItsMiddleNotItsFileName() {
        WindowFixture f;
        const QString folder = QStringLiteral("a-folder-with-a-long-name/and-another-one-below-it/and-a-third");
        QVERIFY(QDir().mkpath(f.PathOf(folder)));
        const QString wad = f.Write(folder + QStringLiteral("/the-level.wad"), EditableWad());
        TPellomarMain& w = f.Start({wad});
        QVERIFY(f.ShowActive());
        QCOMPARE(f.FileLabel(), wad); // the caption itself is the whole path
        const QString shown = w.InFileT->ShownText();
        QVERIFY2(shown.size() < wad.size() && shown.contains(QChar(0x2026)), qPrintable(shown));
        QVERIFY(shown.endsWith(QStringLiteral("the-level.wad")));
        QVERIFY(shown.startsWith(wad.left(4)));

        const QPoint at = w.InFileT->rect().center();
        QHelpEvent help(QEvent::ToolTip, at, w.InFileT->mapToGlobal(at));
        QCoreApplication::sendEvent(w.InFileT, &help);
        QTRY_COMPARE(QToolTip::text(), wad);
    }

    void ARebuildSaysHowManyWordsItFilledWithZero() {
        WindowFixture f;
        WadFixture shortFrames = EditableWad();
        shortFrames.Frames.resize(shortFrames.Frames.size() - 2); // the keyframe asks for 2 words more
        TPellomarMain& w = f.Start({f.Write(QStringLiteral("short.wad"), shortFrames)});
        w.Commands().RebuildCommand();
        QVERIFY(f.Desktop.Errors.isEmpty());
        QCOMPARE(f.Message(), QStringLiteral("  Rebuilt: 2 keyframe words filled with 0, in 1 animation"));
        QCOMPARE(w.Wad.FrameWordCount, 12);
    }
};

PELLOMAR_UI_TEST(WindowUseTest);
#include "WindowUseTest.moc"
