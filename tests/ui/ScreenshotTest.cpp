// pellomar-screenshot's pictures of the preview: the options it refuses and
// why, an object, animation or keyframe the WAD does not have, what --bare
// leaves out, the outputs it refuses before it writes anything (its WAD
// under any name, a name of no image format, a missing folder), the WAD
// named in its warnings, and --help without a display.
#include "UiTestMain.h"

#include "support/FileBytes.h"
#include "support/OperationFixtures.h"
#include "support/ScratchFolder.h"
#include "support/SharedWads.h"
#include "support/WadFixture.h"

#include <QImage>
#include <QProcess>
#include <QTest>

#include <filesystem>
#include <vector>

namespace {

// What one run of the program leaves behind. Run fills it once the process has ended, and the
// tests compare it with the exit code and texts they expect. Exit is -1 for a run that crashed,
// which matches none of the expected codes 0, 1 and 2, so a crash cannot pass for a refusal.
struct Shot {
    int Exit = -1;
    QString Error;
    QString Output;
    QByteArray OutputBytes; // standard output as written
};

// Offscreen has Qt render into memory, so the tests need no screen. None takes the display
// settings away, and the program has to manage without them.
enum class ShotDisplay { Offscreen, None };

// Runs the program to its end with the given arguments and hands back its exit code, errors and
// output. The path is the PELLOMAR_SCREENSHOT macro, which must be a string literal for
// QStringLiteral to take it.
Shot Run(const QStringList& arguments, ShotDisplay display = ShotDisplay::Offscreen) {
    QProcess process;
    // A copy of the test's own environment: the changes below reach the started program and leave
    // the test process as it is.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (display == ShotDisplay::Offscreen) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        // QT_QPA_PLATFORM has to go as well as the two display variables: a test that itself runs
        // offscreen would otherwise pass its platform on to the program.
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) environment.remove(QString::fromLatin1(name));
    }
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(PELLOMAR_SCREENSHOT), arguments);
    // Waits up to 60 seconds in place of QProcess's default of 30. QProcess buffers both output
    // channels meanwhile, so they can be read in full afterwards.
    process.waitForFinished(60'000);
    Shot shot;
    // An exit code means something only after a normal exit, so a crash is turned into -1.
    shot.Exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    shot.Error = QString::fromUtf8(process.readAllStandardError());
    shot.OutputBytes = process.readAllStandardOutput();
    shot.Output = QString::fromUtf8(shot.OutputBytes);
    return shot;
}

// Every pixel of the top-left corner, where the caption goes, is the background.
bool CornerIsBare(const QImage& image) {
    // The pixel at 0, 0 serves as the background sample, so a caption is noticed by any pixel that
    // differs from it within the 200 by 40 corner. The image must be at least that large, which is
    // why the caller checks its size first.
    const QRgb background = image.pixel(0, 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            if (image.pixel(x, y) != background) return false;
    return true;
}

} // namespace

// Starts the real program as a separate process and judges it from outside, by exit code, standard
// error, standard output and the files it leaves. The tests build a small WAD in a scratch folder
// of their own, except the one that compares slot names with indexes, which reads tut1.wad. Most
// go through Run; the one for standard output sets up its process itself because it needs a
// working directory.
class ScreenshotTest : public QObject {
    Q_OBJECT
private slots:
    // Runs a table of command lines against one small WAD and checks the exit code, part of the
    // message and that no picture was written.
    void RefusesBadOptionsAndMissingObjects() {
        ScratchFolder folder;
        const std::string wadPath = folder / "one.wad";
        // As the messages below tell, this WAD has one movable with one animation of one keyframe,
        // and no static mesh. Index 0 is therefore the last valid one for the movable, its
        // animation and its keyframe, and index 1 is the first past the end.
        WriteFileBytes(wadPath, WadFixture::SingleObject(3).Bytes());
        const QString wad = QString::fromStdString(wadPath), out = QString::fromStdString(folder / "out.png");
        // Exit code 2 stands for a command line that is malformed, 1 for a well-formed one that
        // asks for something the WAD does not have. So "--meshes-from -" gives 2, while
        // "--meshes-from nobody" gives 1: it reads as a name, but no movable's slot has it. Says
        // is a fragment of the message, not the whole of it.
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
            {{"--preview", "0", "1", "0", wad, out}, 1,
             "cannot pose: animation 1 is not one of movable 0's animations (0 to 0)"},
            {{"--preview", "0", "0", "1", wad, out}, 1,
             "cannot pose: animation 0 keyframe 1 does not exist: the animation has 1 keyframes"},
            {{"--preview", "0", "0", "-1", wad, out}, 1, "cannot pose: animation 0 keyframe -1 does not exist"},
            // Objects named by their slots: the one movable is LARA (ObjectId 0).
            {{"--preview", "lara_skin", "0", "0", wad, out}, 1, "cannot pose: no movable of the WAD is LARA_SKIN (ObjectId 8)"},
            {{"--static", "plant1", wad, out}, 1, "cannot pose: no static mesh of the WAD is PLANT1 (IdObj 1)"},
            {{"--preview", "0", "0", "0", wad, out, "--meshes-from", "nobody"}, 1, "cannot pose: NOBODY is no movable's slot name"},
            {{"--preview", "0", "0", "0", wad, out, "--meshes-from", "-"}, 2, "--meshes-from needs a movable number or slot name"},
        };
        for (const auto& c : cases) {
            const Shot shot = Run(c.Arguments);
            // QVERIFY2 is used so that a failure shows the arguments of the row and the program's
            // own message; a plain comparison would show two numbers.
            QVERIFY2(shot.Exit == c.Exit, qPrintable(c.Arguments.join(' ') + QStringLiteral(": ") + shot.Error));
            QVERIFY2(shot.Error.contains(QString::fromUtf8(c.Says)), qPrintable(shot.Error));
            // The rows share one output path in a fresh folder, so a picture written by a refused
            // run is caught at the row that wrote it.
            QVERIFY(!QFile::exists(out));
        }
    }

    // Mesh pointers 4 bytes apart into one large run: decoding them would read
    // the run once per pointer; refused from the meshes' headers before any
    // is decoded, with the work budget's reason.
    void RefusesOverlappingMeshesPastTheBudget() {
        // One command is enough here: the indexes are valid, so the refusal has to come from the
        // size of the work and not from a missing object.
        ScratchFolder folder;
        const std::string wadPath = folder / "overlapping.wad";
        WriteFileBytes(wadPath, OverlappingMeshesFixture().Bytes());
        const QString out = QString::fromStdString(folder / "out.png");
        const Shot shot = Run({"--preview", "0", "0", "0", QString::fromStdString(wadPath), out});
        QCOMPARE(shot.Exit, 1);
        // The two checks quote the message around its figures, so the fixture's size or the budget
        // can change without touching this test.
        QVERIFY2(shot.Error.contains(QStringLiteral("cannot pose: the meshes of movable 0 would need ")), qPrintable(shot.Error));
        QVERIFY2(shot.Error.contains(QStringLiteral("more than the budget of ")), qPrintable(shot.Error));
        QVERIFY(!QFile::exists(out));
    }

    // A movable and its meshes by their slot names draw the very pixels of
    // their indexes; LARA named comes with the meshes of LARA_SKIN.
    void NamesDrawAsTheirIndexes() {
        // This comparison needs a WAD with real meshes and textures, so it is skipped where
        // tut1.wad is not present.
        if (!QFile::exists(QString::fromStdString(Tut1WadPath()))) QSKIP("tut1.wad not found");
        ScratchFolder folder;
        const QString wad = QString::fromStdString(Tut1WadPath());
        // Draws one picture and loads it. The arguments are put together as objects, WAD, output,
        // options; the object list is taken by value because it is extended here. A failed run
        // prints the program's error and, as the names are not reused, leaves no file, so the
        // result is a null image.
        const auto shot = [&](const char* name, QStringList objects, QStringList options = {}) {
            const QString out = QString::fromStdString(folder / name);
            const Shot run = Run(objects << wad << out << options);
            if (run.Exit != 0) qWarning("%s", qPrintable(run.Error));
            return QImage(out);
        };
        const QImage named = shot("named.png", {"--preview", "LARA", "103", "0"});
        // Two null images compare equal, so without this check two failed runs would pass the
        // comparison below.
        QVERIFY(!named.isNull());
        // The name alone must give what index 0 gives when it is told to take the meshes of
        // movable 8.
        QCOMPARE(named, shot("dressed.png", {"--preview", "0", "103", "0"}, {"--meshes-from", "8"}));
        // Index 0 without --meshes-from keeps its own meshes and must look different. This shows
        // that the equality above really depends on the meshes.
        QVERIFY(named != shot("own.png", {"--preview", "0", "103", "0"}));
        // The mixed case of Lara_Skin also shows that slot names are matched without regard to
        // case.
        QCOMPARE(shot("skin.png", {"--preview", "0", "103", "0"}, {"--meshes-from", "Lara_Skin"}), named);
        QCOMPARE(shot("plant.png", {"--static", "plant1"}), shot("zero.png", {"--static", "0"}));
    }

    // Draws the same pose with and without --bare. The full picture must show something in the
    // caption's corner, and the bare one must be a single colour.
    void BareLeavesTheCaptionGridAndSkeletonOut() {
        ScratchFolder folder;
        const std::string wadPath = folder / "one.wad";
        WriteFileBytes(wadPath, WadFixture::SingleObject(3).Bytes());
        const QString wad = QString::fromStdString(wadPath);
        const QString full = QString::fromStdString(folder / "full.png"), bare = QString::fromStdString(folder / "bare.png");
        // The test kit's meshes are empty: what shows is the grid, the skeleton, the box and the caption.
        QCOMPARE(Run({"--preview", "0", "0", "0", wad, full, "--yaw", "30"}).Exit, 0);
        // The same yaw as the full picture, so that --bare is the one difference between the two
        // runs.
        QCOMPARE(Run({"--preview", "0", "0", "0", wad, bare, "--yaw", "30", "--bare"}).Exit, 0);
        const QImage withAll(full), alone(bare);
        // The sizes are checked before any pixel is read: a picture that failed to load has size 0
        // by 0, and the pixel loops count on 800 by 600.
        QCOMPARE(withAll.size(), QSize(800, 600));
        QCOMPARE(alone.size(), QSize(800, 600));
        // Proves that the caption does reach this corner; otherwise an empty corner would say
        // nothing about --bare.
        QVERIFY(!CornerIsBare(withAll));
        const QString textures = QString::fromStdString(folder / "textures.png");
        QCOMPARE(Run({"--preview", "0", "0", "0", wad, textures, "--textures"}).Exit, 0);
        QCOMPARE(QImage(textures).size(), QSize(1400, 800)); // the whole preview window
        // With empty meshes nothing but background may remain, so all 800 by 600 pixels are
        // compared with the first one. A failure names the first pixel that differs.
        const QRgb background = alone.pixel(0, 0);
        for (int y = 0; y < alone.height(); ++y)
            for (int x = 0; x < alone.width(); ++x)
                if (alone.pixel(x, y) != background) QFAIL(qPrintable(QStringLiteral("pixel %1, %2 drawn").arg(x).arg(y)));
    }

    // Tries five outputs that must be refused, and after each run checks that the files already in
    // the folder are unchanged.
    void RefusesOutputsItCannotWriteBeforeWritingAnything() {
        ScratchFolder folder;
        const std::vector<std::uint8_t> bytes = WadFixture::SingleObject(3).Bytes();
        // The WAD read, named .png so that only its being the input refuses it.
        const std::string wadPath = folder / "one.png";
        WriteFileBytes(wadPath, bytes);
        // Both links lead to the WAD's own bytes under another name. Comparing path texts would
        // miss them, and following symbolic links would still miss the hard link, so the program
        // has to recognise the file itself.
        std::filesystem::create_symlink(wadPath, folder / "link.png");
        std::filesystem::create_hard_link(wadPath, folder / "hard.png");
        // An existing file with known content, so that a refusal that comes after the file was
        // opened and truncated would show.
        const std::vector<std::uint8_t> notes = {'k', 'e', 'e', 'p', '\n'};
        WriteFileBytes(folder / "notes.txt", notes);
        const QString wad = QString::fromStdString(wadPath);
        const auto in = [&](const char* name) { return QString::fromStdString(folder / name); };
        const struct {
            QString Out;
            const char* Says;
        } cases[] = {
            {wad, "it is the WAD read; writing the picture there would destroy it"},
            {in("link.png"), "it is the WAD read"},
            {in("hard.png"), "it is the WAD read"},
            {in("notes.txt"), ".txt names no image format that can be written"},
            {in("nodir/o.png"), "No such file or directory"},
        };
        // Each output is tried with three forms of the command, 15 runs in all; the last form puts
        // the output before the WAD. The --static form names a mesh this WAD does not have, yet
        // the expected message is about the output, so the output has to be checked before the
        // object.
        for (const auto& c : cases)
            for (const QStringList& arguments :
                 {QStringList{"--preview", "0", "0", "0", wad, c.Out}, QStringList{"--static", "0", wad, c.Out},
                  QStringList{c.Out, wad}}) {
                const Shot shot = Run(arguments);
                QVERIFY2(shot.Exit == 1, qPrintable(arguments.join(' ') + QStringLiteral(": ") + shot.Error));
                // Both values go into one arg call, so a percent sign in the path is not mistaken
                // for the second placeholder.
                const QString says = QStringLiteral("pellomar-screenshot: cannot write %1: %2").arg(c.Out, QString::fromUtf8(c.Says));
                QVERIFY2(shot.Error.contains(says), qPrintable(shot.Error));
                QCOMPARE(ReadFileBytes(wadPath), bytes);
                QCOMPARE(ReadFileBytes(folder / "notes.txt"), notes);
            }
        QVERIFY(!std::filesystem::exists(folder / "nodir"));
        // The four entries are one.png, link.png, hard.png and notes.txt. A temporary file left
        // behind by a refused run would make it five.
        QCOMPARE(std::distance(std::filesystem::directory_iterator(folder.Path()), std::filesystem::directory_iterator()), 4);
    }

    // "-" is standard output, as for every other program's outputs: the
    // very PNG the file gets, and no file named "-".
    void WritesToStandardOutputForDash() {
        // Draws the same pose twice, first to a file and then to standard output, and compares the
        // bytes.
        ScratchFolder folder;
        const std::string wadPath = folder / "one.wad";
        WriteFileBytes(wadPath, WadFixture::SingleObject(3).Bytes());
        const QString wad = QString::fromStdString(wadPath), out = QString::fromStdString(folder / "out.png");
        QCOMPARE(Run({"--preview", "0", "0", "0", wad, out}).Exit, 0);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        // Run sets no working directory. Here it has to be the scratch folder, so that a file
        // wrongly created as "-" would land where the last check looks for it.
        process.setWorkingDirectory(QString::fromStdString(folder.Path()));
        process.start(QStringLiteral(PELLOMAR_SCREENSHOT), {"--preview", "0", "0", "0", wad, "-"});
        process.waitForFinished(60'000);
        QCOMPARE(process.exitCode(), 0);
        const QByteArray png = process.readAllStandardOutput();
        // Compared as raw bytes, since PNG data is not text. The QByteArray copies the bytes while
        // the temporary vector from ReadFileBytes still exists.
        QCOMPARE(png, QByteArray(reinterpret_cast<const char*>(ReadFileBytes(out.toStdString()).data()),
                                 qsizetype(ReadFileBytes(out.toStdString()).size())));
        QVERIFY(!std::filesystem::exists(folder / "-"));
    }

    // A damaged mesh pointer must not stop the picture: the program warns on standard error, still
    // exits with 0 and writes the file.
    void NamesTheWadInItsWarnings() {
        ScratchFolder folder;
        WadFixture f = WadFixture::SingleObject(3);
        f.MeshPointers[2] = 20; // into mesh 0's slot, past its 16 bytes: no mesh starts there
        const std::string wadPath = folder / "damaged.wad";
        WriteFileBytes(wadPath, f.Bytes());
        const QString out = QString::fromStdString(folder / "out.png");
        const Shot shot = Run({"--preview", "0", "0", "0", QString::fromStdString(wadPath), out});
        QCOMPARE(shot.Exit, 0);
        // The check covers the program's name and the WAD's path in front of the warning and
        // leaves the wording after it open.
        QVERIFY2(shot.Error.contains(QStringLiteral("pellomar-screenshot: %1: ").arg(QString::fromStdString(wadPath))),
                 qPrintable(shot.Error));
        QCOMPARE(QImage(out).size(), QSize(800, 600));
    }

    // It has no animation to name: whatever animation and keyframe are
    // given, it is drawn in its rest pose, as the window's preview shows it.
    void DrawsAMovableWithoutAnimationsInItsRestPose() {
        ScratchFolder folder;
        WadFixture f = WadFixture::SingleObject(3);
        // An index of -1 leaves the movable without an animation.
        f.Movables[0].Animation = -1;
        const std::string wadPath = folder / "still.wad";
        WriteFileBytes(wadPath, f.Bytes());
        const QString out = QString::fromStdString(folder / "out.png");
        // For a movable that has animations, a pair such as 5 and 2 would be refused when out of
        // range, as the first test shows. Here both pairs must succeed.
        for (const QStringList& frame : {QStringList{"0", "0"}, QStringList{"5", "2"}}) {
            const Shot shot = Run({"--preview", "0", frame[0], frame[1], QString::fromStdString(wadPath), out, "--bare"});
            QVERIFY2(shot.Exit == 0, qPrintable(shot.Error));
            QCOMPARE(QImage(out).size(), QSize(800, 600));
        }
    }

    // Covers two things without any display setting: printing the help, and drawing a picture.
    void AnswersHelpAndDrawsWithoutADisplay() {
        const Shot help = Run({"--help"}, ShotDisplay::None);
        QCOMPARE(help.Exit, 0);
        QVERIFY(help.Output.startsWith(QStringLiteral("usage: pellomar-screenshot OUT.png [WAD]")));
        QVERIFY(help.Output.contains(QStringLiteral("pellomar-screenshot --preview MOVABLE ANIMATION KEYFRAME WAD OUT.png")));
        // The help goes to standard output. An empty error channel also shows that Qt did not
        // complain about a missing display.
        QVERIFY(help.Error.isEmpty());

        ScratchFolder folder;
        const std::string wadPath = folder / "one.wad";
        WriteFileBytes(wadPath, WadFixture::SingleObject(3).Bytes());
        const QString out = QString::fromStdString(folder / "out.png");
        // Drawing needs more of Qt than the help does, so the program must find a platform that
        // works without a screen or a hint from the environment.
        const Shot shot = Run({"--preview", "0", "0", "0", QString::fromStdString(wadPath), out}, ShotDisplay::None);
        QVERIFY2(shot.Exit == 0, qPrintable(shot.Error));
        QCOMPARE(QImage(out).size(), QSize(800, 600));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the file moc generates for it has to be included
// here, after the class; without it the program would not link.
PELLOMAR_UI_TEST(ScreenshotTest);
#include "ScreenshotTest.moc"
