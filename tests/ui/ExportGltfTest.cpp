// Export to glTF... in the window: the object of the selected line (or the
// WAD's only movable) written where the user chose, named as the command
// line names it, and a name the export cannot write refused with the
// command line's line.
#include "UiTestMain.h"
#include "WindowFixture.h"

#include "gltf/GltfExport.h"
#include "gltf/PageImages.h"
#include "preview/PreviewWindow.h"
#include "support/MeshBytes.h"
#include "support/SharedWads.h"
#include "cli/CliCommands.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTest>
#include <QTreeView>

#include <iterator>
#include <sstream>
#include <string>

class ExportGltfTest : public QObject {
    Q_OBJECT
private slots:
    void ExportsTheOnlyMovableWhereTheUserChose() {
        WindowFixture f;
        const QString demo = f.PathOf(QStringLiteral("demo.wad"));
        QVERIFY(QFile::copy(QString::fromStdString(DemoWadPath()), demo));
        TPellomarMain& w = f.Start({demo});
        QVERIFY(w.PopupMenu()->actions().contains(w.Commands().ExportGltfItem));
        QVERIFY(w.Commands().FileMenu->actions().contains(w.Commands().ExportGltfItem));

        f.Desktop.DialogAnswers = {f.PathOf(QStringLiteral("winged"))};
        w.Commands().ExportGltfItem->trigger();
        QVERIFY2(f.Desktop.Errors.isEmpty(), qPrintable(f.Desktop.Errors.join('\n')));
        // The dialog starts beside the WAD, with the name export --all gives the object.
        QCOMPARE(f.Desktop.DialogStartNames.size(), 1);
        const QFileInfo proposed(f.Desktop.DialogStartNames.front());
        QCOMPARE(proposed.absolutePath(), QFileInfo(demo).absolutePath());
        QVERIFY2(proposed.fileName().startsWith(QStringLiteral("movable-000-object-")) &&
                     proposed.fileName().endsWith(QStringLiteral(".glb")),
                 qPrintable(proposed.fileName()));
        QCOMPARE(f.Message(), QStringLiteral("  Exported movable 0 (ObjectId 35, SKELETON) to winged.glb"));
        QCOMPARE(ReadFile(f.PathOf(QStringLiteral("winged.glb"))).left(4), QByteArray("glTF"));

        f.Desktop.DialogAnswers = {f.PathOf(QStringLiteral("winged.gltf"))};
        w.Commands().ExportGltfItem->trigger();
        QVERIFY(ReadFile(f.PathOf(QStringLiteral("winged.gltf"))).startsWith("{\"asset\":"));

        const QString wrong = f.PathOf(QStringLiteral("winged.obj"));
        f.Desktop.DialogAnswers = {wrong};
        w.Commands().ExportGltfItem->trigger();
        QCOMPARE(f.Desktop.Errors, QStringList{wrong + QStringLiteral(": cannot export: the name ends neither in .glb "
                                                                       "(binary glTF) nor in .gltf (glTF as JSON)")});
        QVERIFY(!QFile::exists(wrong));
    }

    void OfSeveralObjectsTheSelectedLineNamesTheObject() {
        {
            WindowFixture f;
            TPellomarMain& w = f.Start({f.Write(QStringLiteral("two.wad"), TwoMovablesWad())});
            w.TreeView->setCurrentIndex(QModelIndex());
            w.Commands().ExportGltfCommand();
            QVERIFY(f.Desktop.DialogsRun.isEmpty());
            QVERIFY2(f.Message().contains(QStringLiteral("Export to glTF is not available: select the line of a movable")),
                     qPrintable(f.Message()));
        }
        // A static mesh's line: its file name is the static's.
        WindowFixture f;
        TPellomarMain& w = f.Start({f.Write(QStringLiteral("both.wad"), MovableAndStaticWad())});
        const QModelIndex staticLine = f.Find(QStringLiteral("StaticMesh "));
        QVERIFY(staticLine.isValid());
        w.TreeView->setCurrentIndex(staticLine);
        w.Commands().ExportGltfCommand();
        QCOMPARE(f.Desktop.DialogsRun.size(), 1);
        QVERIFY2(QFileInfo(f.Desktop.DialogStartNames.last()).fileName().startsWith(QStringLiteral("static-000-object-")),
                 qPrintable(f.Desktop.DialogStartNames.last()));
    }

    // The export's warnings are told for what they are: most leave nothing out.
    void TheExportsWarningsAreToldInTheMessage() {
        struct Case {
            const char* name;
            WadFixture wad;
            QString message;
        };
        // A static mesh on the fixture's empty mesh; then on a triangle with
        // stored normals into its face, in a WAD without texture entries.
        WadFixture inward = MovableAndStaticWad();
        inward.MeshData = TriangleMeshWithNormals(1024, 16300);
        inward.MeshPointers.assign(inward.MeshPointers.size(), 0);
        inward.Textures.clear();
        const Case cases[] = {
            {"empty.wad", MovableAndStaticWad(),
             QStringLiteral("(warning: its mesh has no vertices; its node has no mesh)")},
            {"inward.wad", inward,
             QStringLiteral("(2 warnings, the first: Static 00 (object 0): 1 polygon names a texture entry, page or rectangle "
                            "that does not exist; it is exported without texture)")},
        };
        for (const Case& c : cases) {
            WindowFixture f;
            TPellomarMain& w = f.Start({f.Write(QString::fromLatin1(c.name), c.wad)});
            w.TreeView->setCurrentIndex(f.Find(QStringLiteral("StaticMesh ")));
            f.Desktop.DialogAnswers = {f.PathOf(QStringLiteral("static.glb"))};
            w.Commands().ExportGltfCommand();
            QVERIFY2(f.Desktop.Errors.isEmpty(), qPrintable(f.Desktop.Errors.join('\n')));
            QVERIFY2(f.Message().endsWith(QStringLiteral(" to static.glb ") + c.message), qPrintable(f.Message()));
        }
    }

    void AMovablesAnimationsAndRigAreAskedAsTheCommandLineTakesThem() {
        WindowFixture f;
        const QString demo = f.PathOf(QStringLiteral("demo.wad"));
        QVERIFY(QFile::copy(QString::fromStdString(DemoWadPath()), demo));
        TPellomarMain& w = f.Start({demo});
        // Cancel asks no file name and writes nothing.
        f.Desktop.ExportChoiceAnswer = std::optional<GltfExportChoice>();
        w.Commands().ExportGltfItem->trigger();
        QCOMPARE(f.Desktop.ExportChoicesProposed.size(), 1);
        QCOMPARE(f.Desktop.ExportChoicesProposed.front().Animations, QString());
        QVERIFY(!f.Desktop.ExportChoicesProposed.front().Skin);
        QVERIFY(f.Desktop.DialogsRun.isEmpty());
        // A list the command line refuses is refused before the file dialog.
        f.Desktop.ExportChoiceAnswer = GltfExportChoice{QStringLiteral("2-1"), false};
        w.Commands().ExportGltfItem->trigger();
        QCOMPARE(f.Desktop.Errors, QStringList{demo + QStringLiteral(": cannot export: the animation list \"2-1\" holds "
                                                                      "the range 2-1, which ends before it starts")});
        QVERIFY(f.Desktop.DialogsRun.isEmpty());
        // The movable's first animation as a skin rig: the command line's bytes.
        f.Desktop.ExportChoiceAnswer = GltfExportChoice{QStringLiteral("0"), true};
        f.Desktop.DialogAnswers = {f.PathOf(QStringLiteral("skin.gltf"))};
        w.Commands().ExportGltfItem->trigger();
        QCOMPARE(f.Desktop.Errors.size(), 1);
        ExportOptions options;
        options.Format = GltfFormat::Json;
        options.Rig = GltfRig::Skin;
        options.Animations = ParseAnimationChoice("0");
        const TWad wad = LoadedWad(DemoWadPath());
        PageImages pages(wad);
        const ExportedFile expected = ExportObject(wad, {ObjectKind::Movable, 0}, options, pages);
        const QByteArray written = ReadFile(f.PathOf(QStringLiteral("skin.gltf")));
        QCOMPARE(written, QByteArray(reinterpret_cast<const char*>(expected.Bytes.data()), qsizetype(expected.Bytes.size())));
        QVERIFY(written.contains("\"skins\":"));
    }

    void ThePreviewsObjectMenuTakesTheObjectShown() {
        // The preview shows the static mesh while the root is selected: its
        // Object menu exports and extracts the static, not the selected line's object.
        WindowFixture f;
        TPellomarMain& w = f.Start({f.Write(QStringLiteral("both.wad"), MovableAndStaticWad())});
        w.TreeView->setCurrentIndex(f.Find(QStringLiteral("StaticMesh ")));
        w.PreviewCommand();
        QVERIFY(w.Preview);
        w.TreeView->setCurrentIndex(w.TreeView->model()->index(0, 0));
        const QList<QAction*> items = w.Preview->ObjectMenu->actions();
        QCOMPARE(items.size(), 3); // Export to glTF, Extract Object, Import Animation from glTF
        QVERIFY(w.Preview->ObjectButton->isEnabled());

        f.Desktop.DialogAnswers = {f.PathOf(QStringLiteral("shown.glb"))};
        items[0]->trigger();
        QVERIFY2(f.Desktop.Errors.isEmpty(), qPrintable(f.Desktop.Errors.join('\n')));
        QVERIFY2(QFileInfo(f.Desktop.DialogStartNames.last()).fileName().startsWith(QStringLiteral("static-000-object-")),
                 qPrintable(f.Desktop.DialogStartNames.last()));
        QCOMPARE(ReadFile(f.PathOf(QStringLiteral("shown.glb"))).left(4), QByteArray("glTF"));

        items[1]->trigger(); // Extract Object... proposes the static's WAD
        QVERIFY2(QFileInfo(f.Desktop.DialogStartNames.last()).fileName().startsWith(QStringLiteral("static-000-object-")) &&
                     f.Desktop.DialogStartNames.last().endsWith(QStringLiteral(".wad")),
                 qPrintable(f.Desktop.DialogStartNames.last()));

        // A static mesh has no animations to import: nothing is asked.
        const qsizetype dialogs = f.Desktop.DialogsRun.size();
        items[2]->trigger();
        QCOMPARE(f.Desktop.DialogsRun.size(), dialogs);
    }

    void ThePreviewsExportTakesItsMeshesFrom() {
        // tut1's movable 0 holds the animations, movable 8 the body: the
        // preview's export of what it shows is the command line's
        // export --movable 0 --meshes-from 8, byte for byte.
        if (!QFile::exists(QString::fromStdString(Tut1WadPath())))
            QSKIP("tut1.wad not found");
        WindowFixture f;
        TPellomarMain& w = f.Start({QString::fromStdString(Tut1WadPath())});
        w.PreviewCommand();
        w.Preview->ShowMovable(0);
        w.Preview->ShowMeshesOf(8);
        f.Desktop.DialogAnswers = {f.PathOf(QStringLiteral("window.glb"))};
        w.Preview->ObjectMenu->actions()[0]->trigger();
        QVERIFY2(f.Desktop.Errors.isEmpty(), qPrintable(f.Desktop.Errors.join('\n')));
        QVERIFY2(f.Message().contains(QStringLiteral(" in the meshes of movable 8 to window.glb")), qPrintable(f.Message()));

        const std::string cliOut = f.PathOf(QStringLiteral("cli.glb")).toStdString();
        const std::string tut1 = Tut1WadPath();
        const char* args[] = {"pellomar-cli", "export", tut1.c_str(), "--movable", "0", "--meshes-from", "8",
                              "-o",           cliOut.c_str()};
        std::ostringstream out, err;
        QCOMPARE(RunCli(int(std::size(args)), args, out, err), 0);
        QVERIFY2(err.str().find("cannot") == std::string::npos, err.str().c_str());
        QCOMPARE(ReadFile(f.PathOf(QStringLiteral("window.glb"))), ReadFile(f.PathOf(QStringLiteral("cli.glb"))));
    }
};

PELLOMAR_UI_TEST(ExportGltfTest);
#include "ExportGltfTest.moc"
