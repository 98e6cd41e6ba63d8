// Tools > Import Animation from glTF... in the window: the clip chosen goes
// into the movable of the selected line; an editable WAD takes it in place,
// marked modified and played by the preview; another WAD is written through
// a save dialog and opened; a bad file is refused by name.
#include "UiTestMain.h"
#include "WindowFixture.h"

#include "gltf/GltfExport.h"
#include "gltf/PageImages.h"
#include "preview/PreviewWindow.h"
#include "session/WadSession.h"
#include "support/SharedWads.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTest>
#include <QTreeView>

namespace {

// The export of movable `m` of the WAD file at `path`, written beside it.
QString ExportedClips(const QString& path, std::int64_t m, const QString& name) {
    TWad wad = LoadedWad(path.toStdString());
    PageImages pages(wad);
    const ExportedFile file = ExportObject(wad, {ObjectKind::Movable, m}, ExportOptions{}, pages);
    const QString out = QFileInfo(path).dir().filePath(name);
    QFile f(out);
    f.open(QIODevice::WriteOnly);
    f.write(reinterpret_cast<const char*>(file.Bytes.data()), qint64(file.Bytes.size()));
    FreeWad(wad);
    return out;
}

} // namespace

class ImportAnimationTest : public QObject {
    Q_OBJECT
private slots:
    void AnEditableWadTakesTheNewAnimationInPlaceAndThePreviewPlaysIt() {
        WindowFixture f;
        const QString demo = f.PathOf(QStringLiteral("demo.wad"));
        QVERIFY(QFile::copy(QString::fromStdString(DemoWadPath()), demo));
        const QString clips = ExportedClips(demo, 0, QStringLiteral("demo-clips.glb"));
        const QByteArray before = ReadFile(demo);
        TPellomarMain& w = f.Start({demo});
        QVERIFY(f.ShowActive());
        QVERIFY(w.Commands().ToolsMenu->actions().contains(w.Commands().ImportAnimationItem));
        const std::size_t animations = w.Session().Wad().Animations.size();

        f.Desktop.DialogAnswers = {clips};
        f.Desktop.ImportAnswer = AnimationImportChoice{1, std::nullopt};
        w.Commands().ImportAnimationItem->trigger();
        QVERIFY2(f.Desktop.Errors.isEmpty(), qPrintable(f.Desktop.Errors.join('\n')));
        // The clips of the file (the animations the export wrote) and the movable's animations were offered.
        QCOMPARE(f.Desktop.ImportClipsOffered.size(), 1);
        QVERIFY(f.Desktop.ImportClipsOffered.front().size() > 1);
        QVERIFY(f.Desktop.ImportClipsOffered.front().front().startsWith(QStringLiteral("Animation 000 (state ")));
        QCOMPARE(f.Desktop.ImportAnimationsOffered.front().size(), qsizetype(animations));
        QVERIFY(f.Desktop.ImportAnimationsOffered.front().front().startsWith(QStringLiteral("Animation 0 (state ")));
        // The record holds the clip as a new last animation, not saved yet.
        const TWad& wad = w.Session().Wad();
        QCOMPARE(wad.Animations.size(), animations + 1);
        const TWadAnimation& added = wad.Animations.back();
        // Clip 1 is the export of the second animation the file holds.
        const std::string clip = f.Desktop.ImportClipsOffered.front()[1].toStdString();
        const TWadAnimation& source = wad.Animations[std::size_t(std::stoi(clip.substr(10, 3)))];
        QCOMPARE(added.FrameEnd - added.FrameStart, source.FrameEnd - source.FrameStart);
        QCOMPARE(added.NextAnimation, std::uint16_t(animations));
        QVERIFY(w.isWindowModified());
        QCOMPARE(ReadFile(demo), before);
        QVERIFY2(f.Message().contains(QStringLiteral("Added demo-clips.glb to movable 0 (not saved yet)")), qPrintable(f.Message()));
        // The preview plays the new animation.
        QVERIFY(w.Preview->isVisible());
        QVERIFY(w.Preview->Playing());
        QVERIFY(w.Preview->Subject().Animation());
        QCOMPARE(w.Preview->Subject().Animation()->Index, std::int32_t(animations));
    }

    void AnotherWadIsWrittenThroughASaveDialogAndOpened() {
        WindowFixture f;
        const QString two = f.Write(QStringLiteral("two.wad"), TwoMovablesWad());
        const QString clips = ExportedClips(two, 0, QStringLiteral("one.glb"));
        const QByteArray before = ReadFile(two);
        TPellomarMain& w = f.Start({two});
        const QModelIndex line = f.Find(QStringLiteral("Movable 0"));
        QVERIFY(line.isValid());
        w.TreeView->setCurrentIndex(line);
        const QString out = f.PathOf(QStringLiteral("two-imported.wad"));
        f.Desktop.DialogAnswers = {clips, out};
        f.Desktop.ImportAnswer = AnimationImportChoice{0, 0};
        w.Commands().ImportAnimationItem->trigger();
        QVERIFY2(f.Desktop.Errors.isEmpty(), qPrintable(f.Desktop.Errors.join('\n')));
        QVERIFY(QFile::exists(out));
        QCOMPARE(ReadFile(two), before);
        QCOMPARE(QFileInfo(f.FileLabel()).fileName(), QStringLiteral("two-imported.wad"));
    }

    void AFileWithoutAnimationsIsRefusedByName() {
        WindowFixture f;
        const QString demo = f.PathOf(QStringLiteral("demo.wad"));
        QVERIFY(QFile::copy(QString::fromStdString(DemoWadPath()), demo));
        const QString empty = f.Write(QStringLiteral("empty.gltf"), QByteArray("{\"asset\":{\"version\":\"2.0\"}}"));
        TPellomarMain& w = f.Start({demo});
        f.Desktop.DialogAnswers = {empty};
        f.Desktop.ImportAnswer = AnimationImportChoice{0, std::nullopt};
        w.Commands().ImportAnimationItem->trigger();
        QCOMPARE(f.Desktop.Errors, QStringList{empty + QStringLiteral(": cannot import: it holds no animation")});
        QVERIFY(f.Desktop.ImportClipsOffered.isEmpty());
        QCOMPARE(w.Session().Wad().Animations.size(), std::size_t(5));
    }
};

PELLOMAR_UI_TEST(ImportAnimationTest);
#include "ImportAnimationTest.moc"
