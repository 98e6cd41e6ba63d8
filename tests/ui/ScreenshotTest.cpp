// pellomar-screenshot's pictures of the preview: the options it refuses and
// why, an object the WAD does not have, and what --bare leaves out.
#include "UiTestMain.h"

#include "support/FileBytes.h"
#include "support/ScratchFolder.h"
#include "support/WadFixture.h"

#include <QImage>
#include <QProcess>
#include <QTest>

namespace {

// Runs the screenshot program as a separate process and judges it from outside, by its exit code,
// its standard error and the PNG file it leaves. Run starts the program and hands back a Shot. One
// test feeds it command lines that must fail, the other renders the same pose twice, with and
// without --bare, and compares the pixels. Each test writes its own WAD into its own scratch
// folder.
struct Shot {
    // -1 marks a process that crashed, which keeps it apart from the codes 0, 1 and 2 the tests
    // expect.
    int Exit = -1;
    QString Error;
};

Shot Run(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child draws without a display; only its copy of the environment changes, not that of the
    // test program.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(PELLOMAR_SCREENSHOT), arguments);
    process.waitForFinished(60'000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

// Every pixel of the top-left corner, where the caption goes, is the background.
bool CornerIsBare(const QImage& image) {
    // The first pixel serves as the reference, so no colour is fixed here. The image must be at
    // least 200 x 40, which the caller checks first.
    const QRgb background = image.pixel(0, 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            if (image.pixel(x, y) != background) return false;
    return true;
}

} // namespace

class ScreenshotTest : public QObject {
    Q_OBJECT
private slots:
    void RefusesBadOptionsAndMissingObjects() {
        ScratchFolder folder;
        const std::string wadPath = folder / "one.wad";
        WriteFileBytes(wadPath, WadFixture::SingleObject(3).Bytes());
        const QString wad = QString::fromStdString(wadPath), out = QString::fromStdString(folder / "out.png");
        // Exit 2 goes with a refused command line, exit 1 with a well-formed one whose object is
        // not in the WAD. The WAD has one movable, so index 0 exists while 1 and 4 do not. Says
        // needs to be only a part of the error text.
        const struct {
            QStringList Arguments;
            int Exit;
            const char* Says;
        } cases[] = {
            {{"--static", wad, out}, 2, "usage"},
            {{"--preview", "0", "0", "x", wad, out}, 2, "usage"},
            {{"--static", "0", wad, out, "--view", "shaded"}, 2, "--view needs textured, flat or wire"},
            {{"--static", "0", wad, out, "--yaw"}, 2, "--yaw needs an angle in degrees"},
            {{"--static", "0", wad, out, "--pitch", "up"}, 2, "--pitch needs an angle in degrees"},
            {{"--static", "0", wad, out, "--meshes-from", "0"}, 2, "usage"},
            {{"--static", "0", wad, out, "--zoom", "2"}, 2, "--zoom is no option"},
            {{"--static", "0", wad, out}, 1, "cannot pose: static mesh 0 does not exist: the WAD has 0 static meshes"},
            {{"--preview", "1", "0", "0", wad, out}, 1, "cannot pose: movable 1 does not exist: the WAD has 1 movables"},
            {{"--preview", "0", "0", "0", wad, out, "--meshes-from", "4"}, 1, "cannot pose: movable 4 does not exist"},
        };
        for (const auto& c : cases) {
            const Shot shot = Run(c.Arguments);
            QVERIFY2(shot.Exit == c.Exit, qPrintable(c.Arguments.join(' ') + QStringLiteral(": ") + shot.Error));
            QVERIFY2(shot.Error.contains(QString::fromUtf8(c.Says)), qPrintable(shot.Error));
            // The cases share one output path, so checking after each run ties a stray picture to
            // the command line that wrote it.
            QVERIFY(!QFile::exists(out));
        }
    }

    void BareLeavesTheCaptionGridAndSkeletonOut() {
        ScratchFolder folder;
        const std::string wadPath = folder / "one.wad";
        WriteFileBytes(wadPath, WadFixture::SingleObject(3).Bytes());
        const QString wad = QString::fromStdString(wadPath);
        const QString full = QString::fromStdString(folder / "full.png"), bare = QString::fromStdString(folder / "bare.png");
        // The test kit's meshes are empty: what shows is the grid, the skeleton, the box and the caption.
        QCOMPARE(Run({"--preview", "0", "0", "0", wad, full, "--yaw", "30"}).Exit, 0);
        QCOMPARE(Run({"--preview", "0", "0", "0", wad, bare, "--yaw", "30", "--bare"}).Exit, 0);
        const QImage withAll(full), alone(bare);
        // A missing or unreadable file gives a null image of size 0 x 0, so the sizes also prove
        // that both pictures were written before any pixel is read.
        QCOMPARE(withAll.size(), QSize(800, 600));
        QCOMPARE(alone.size(), QSize(800, 600));
        // Without this the bare check could pass merely because captions are never drawn.
        QVERIFY(!CornerIsBare(withAll));
        const QRgb background = alone.pixel(0, 0);
        for (int y = 0; y < alone.height(); ++y)
            for (int x = 0; x < alone.width(); ++x)
                if (alone.pixel(x, y) != background) QFAIL(qPrintable(QStringLiteral("pixel %1, %2 drawn").arg(x).arg(y)));
    }
};

PELLOMAR_UI_TEST(ScreenshotTest);
#include "ScreenshotTest.moc"
