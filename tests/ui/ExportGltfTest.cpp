// Export to glTF... in the window: the object of the selected line (or the
// WAD's only movable) written where the user chose, named as the command
// line names it, and a name the export cannot write refused with the
// command line's line.
#include "UiTestMain.h"
#include "WindowFixture.h"

#include "support/SharedWads.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTest>
#include <QTreeView>

class ExportGltfTest : public QObject {
    Q_OBJECT
private slots:
    void ExportsTheOnlyMovableWhereTheUserChose() {
        WindowFixture f;
        const QString demo = f.PathOf(QStringLiteral("demo.wad"));
        QVERIFY(QFile::copy(QString::fromStdString(DemoWadPath()), demo));
        TPellomarMain& w = f.Start({demo});
        QVERIFY(w.PopupMenu->actions().contains(w.ExportGltfItem));
        QVERIFY(w.FileMenu->actions().contains(w.ExportGltfItem));

        f.Desktop.DialogAnswers = {f.PathOf(QStringLiteral("winged"))};
        w.ExportGltfItem->trigger();
        QVERIFY2(f.Desktop.Errors.isEmpty(), qPrintable(f.Desktop.Errors.join('\n')));
        // The dialog starts beside the WAD, with the name export --all gives the object.
        QCOMPARE(f.Desktop.DialogStartNames.size(), 1);
        const QFileInfo proposed(f.Desktop.DialogStartNames.front());
        QCOMPARE(proposed.absolutePath(), QFileInfo(demo).absolutePath());
        QVERIFY2(proposed.fileName().startsWith(QStringLiteral("movable-000-object-")) &&
                     proposed.fileName().endsWith(QStringLiteral(".glb")),
                 qPrintable(proposed.fileName()));
        QCOMPARE(f.Message(), QStringLiteral("  Exported movable 0 to winged.glb"));
        QCOMPARE(ReadFile(f.PathOf(QStringLiteral("winged.glb"))).left(4), QByteArray("glTF"));

        f.Desktop.DialogAnswers = {f.PathOf(QStringLiteral("winged.gltf"))};
        w.ExportGltfItem->trigger();
        QVERIFY(ReadFile(f.PathOf(QStringLiteral("winged.gltf"))).startsWith("{\"asset\":"));

        const QString wrong = f.PathOf(QStringLiteral("winged.obj"));
        f.Desktop.DialogAnswers = {wrong};
        w.ExportGltfItem->trigger();
        QCOMPARE(f.Desktop.Errors, QStringList{wrong + QStringLiteral(": cannot export: the name ends neither in .glb "
                                                                       "(binary glTF) nor in .gltf (glTF as JSON)")});
        QVERIFY(!QFile::exists(wrong));
    }

    void OfSeveralMovablesTheSelectedLineNamesTheObject() {
        WindowFixture f;
        TPellomarMain& w = f.Start({f.Write(QStringLiteral("two.wad"), TwoMovablesWad())});
        w.TreeView->setCurrentIndex(QModelIndex());
        w.ExportGltfCommand();
        QVERIFY(f.Desktop.DialogsRun.isEmpty());
        QVERIFY2(f.Message().contains(QStringLiteral("Export to glTF is not available: select the line of a movable")),
                 qPrintable(f.Message()));
    }
};

PELLOMAR_UI_TEST(ExportGltfTest);
#include "ExportGltfTest.moc"
