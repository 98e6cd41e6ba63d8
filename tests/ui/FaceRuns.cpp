/*
 * Runs one command through the command line, the window or the session and boils the run down to a
 * value that can be compared: a FaceOutcome, a picture or lines of text. Session operations go
 * through SessionCall, which turns a thrown PellomarError into a refusal; window commands queue
 * their dialog answers in the fixture's fake desktop and take the first error it collected. These
 * paths all end in WrittenOrNot, which reads a successful run's file and deletes it, so one output
 * path can serve run after run. The window functions share the fixture's state (errors, queued
 * answers, shown WAD, open preview), so the order of their steps matters.
 */
#include "FaceRuns.h"

#include "cli/CliCommands.h"
#include "preview/PreviewPainter.h"
#include "preview/PreviewView.h"
#include "preview/PreviewWindow.h"
#include "session/ExportOperation.h"
#include "session/ExtractOperation.h"
#include "session/MergeOperation.h"
#include "session/PoseOperation.h"
#include "session/RebuildOperation.h"
#include "session/RenderOperation.h"
#include "session/WadSession.h"

#include <QFile>
#include <QPainter>
#include <QProcess>

#include <sstream>
#include <string>
#include <vector>

namespace {

// A refusal wins over whatever lies at `out`, and that file is then neither read nor removed. With
// no refusal and no file the outcome is unwritten with an empty Refusal, which still differs from
// any refusal with a text.
FaceOutcome WrittenOrNot(const QString& out, const QString& refusal) {
    FaceOutcome outcome;
    if (!refusal.isEmpty()) {
        outcome.Refusal = refusal;
        return outcome;
    }
    outcome.Written = QFile::exists(out);
    if (outcome.Written) outcome.Bytes = ReadFile(out);
    // A file left here would make the next run on the same path look as if it had written
    // something.
    QFile::remove(out);
    return outcome;
}

// Only PellomarError counts as a refusal; any other exception passes through to the test.
template <class Call>
FaceOutcome SessionCall(const QString& out, Call&& call) {
    try {
        call();
    } catch (const PellomarError& e) {
        // WrittenOrNot returns early on a refusal, so a partly written file has to be removed
        // here.
        QFile::remove(out);
        return WrittenOrNot(out, QString::fromStdString(e.what()));
    }
    return WrittenOrNot(out, {});
}

// Errors pile up in the fake desktop, so callers clear them before the command whose refusal they
// want.
QString FirstError(const FakePlatform& desktop) { return desktop.Errors.isEmpty() ? QString() : desktop.Errors.front(); }

} // namespace

QString Describe(const FaceOutcome& outcome) {
    return outcome.Written ? QStringLiteral("written, %1 bytes").arg(outcome.Bytes.size())
                           : QStringLiteral("refused: ") + outcome.Refusal;
}

bool Agrees(const FaceOutcome& face, const FaceOutcome& session) {
    // One side written and the other refused is a disagreement, since equality also compares
    // Written.
    if (face.Written || session.Written) return face == session;
    // Not symmetric: with the session's "a.wad: cannot extract: X", a face's "a.wad: cannot
    // extract: X; hint" agrees, but the two swapped would not. The "; " keeps a longer, different
    // reason from passing as a hint.
    return face.Refusal == session.Refusal || face.Refusal.startsWith(session.Refusal + QStringLiteral("; "));
}

FaceOutcome CliRun(const QStringList& arguments, const QString& out) {
    std::vector<std::string> words{"pellomar-cli"};
    for (const QString& a : arguments) words.push_back(a.toStdString());
    // Filled only after `words` is complete: a later push_back could move the strings and leave
    // these pointers dangling.
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    std::ostringstream output, errors;
    const int exit = RunCli(int(argv.size()), argv.data(), output, errors);
    if (exit == 0) return WrittenOrNot(out, {});
    // The refusal is the last line; warnings come before it.
    QStringList lines = QString::fromStdString(errors.str()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QFile::remove(out);
    // A failure that printed nothing still needs a text to compare, such as "exit 2".
    return WrittenOrNot(out, lines.isEmpty() ? QStringLiteral("exit %1").arg(exit) : lines.back());
}

FaceOutcome SessionExport(const QString& path, ObjectRef object, const QString& out) {
    return SessionCall(out, [&] {
        const WadSession session(path.toStdString());
        ExportRequest request;
        request.Object = object;
        request.Output = out.toStdString();
        const ExportResult result = Export(session, request, OutputWriter());
        // Export hands back an object's failure in its result instead of throwing it, so it is
        // thrown here to reach SessionCall's handler. The request names one object, hence the
        // front entry.
        if (result.Objects.front().Failure) throw *result.Objects.front().Failure;
    });
}

FaceOutcome SessionExtract(const QString& path, ObjectRef object, const QString& out) {
    return SessionCall(out, [&] {
        const WadSession session(path.toStdString());
        Extract(session, {object, out.toStdString()}, OutputWriter());
    });
}

FaceOutcome SessionMerge(const QString& into, const QString& source, const QString& out) {
    return SessionCall(out, [&] {
        // The request holds pointers to both sessions, so they must outlive the Merge call.
        const WadSession target(into.toStdString()), from(source.toStdString());
        MergeRequest request;
        request.Target = &target;
        request.Sources = {MergeSource{&from, std::nullopt}};
        request.Replace = true;
        request.Output = out.toStdString();
        const MergeResult result = Merge(request, OutputWriter());
        if (result.Failure) throw *result.Failure;
    });
}

FaceOutcome SessionRebuild(const QString& path, const QString& out) {
    return SessionCall(out, [&] {
        WadSession session(path.toStdString());
        Rebuild(session, {false, out.toStdString()}, OutputWriter());
    });
}

FaceOutcome WindowRebuild(WindowFixture& f, const QString& path, const QString& out) {
    f.Window->OpenWad(path);
    // Cleared after opening, so that only errors from the rebuild and the save count.
    f.Desktop.Errors.clear();
    // As F10 and Ctrl+S do: only where the items are available.
    f.Window->Commands().ShortcutCommand(f.Window->MenuItem09()); // F10: enables the items, then rebuilds if it may
    // Checked after the shortcut, because the shortcut itself brings the item's state up to date.
    if (!f.Window->MenuItem09()->isEnabled()) return WrittenOrNot(out, QStringLiteral("Rebuild Wad is not available"));
    QString refusal = FirstError(f.Desktop);
    if (refusal.isEmpty()) {
        // Queued only once the rebuild went through, so the answer is there for the save dialog.
        f.Desktop.DialogAnswers = {out};
        f.Window->Commands().SaveRecord();
        refusal = FirstError(f.Desktop);
    }
    return WrittenOrNot(out, refusal);
}

FaceOutcome WindowExport(WindowFixture& f, ObjectRef object, const QString& out) {
    f.Desktop.Errors.clear();
    // Assigning, not appending, drops any answer an earlier command left unused.
    f.Desktop.DialogAnswers = {out};
    f.Window->Commands().ExportGltfCommand(object);
    return WrittenOrNot(out, FirstError(f.Desktop));
}

FaceOutcome WindowExtract(WindowFixture& f, const QString& shown, ObjectRef object, const QString& out) {
    f.Desktop.Errors.clear();
    f.Desktop.DialogAnswers = {out};
    f.Window->Commands().ExtractObjectCommand(object);
    // Taken before the WAD is reopened, so an error from reopening is not mistaken for the
    // extract's. Reopening in turn comes before WrittenOrNot, which deletes the file the window
    // may be showing.
    const QString refusal = FirstError(f.Desktop);
    if (f.Window->ShownFile() != shown) f.Window->OpenWad(shown); // the extract opened
    return WrittenOrNot(out, refusal);
}

FaceOutcome WindowMerge(WindowFixture& f, const QString& shown, const QString& source, const QString& out) {
    if (f.Window->ShownFile() != shown) f.Window->OpenWad(shown);
    f.Desktop.Errors.clear();
    f.Desktop.ChooseAll = true;
    // Dialogs take their answers in order: first the WAD to merge from, then the file to save as.
    f.Desktop.DialogAnswers = {source, out};
    f.Window->Commands().MergeObjectsCommand();
    const QString refusal = FirstError(f.Desktop);
    if (f.Window->ShownFile() != shown) f.Window->OpenWad(shown); // the merge opened
    return WrittenOrNot(out, refusal);
}

QImage WindowPreviewPicture(WindowFixture& f, std::optional<std::int32_t> staticMesh, std::int32_t movable,
                            std::int32_t animation, std::int32_t keyframe) {
    // The preview is opened once and reused by later calls, so each call must select its subject
    // afresh.
    if (!f.Window->Preview) f.OpenPreview();
    PreviewWindow& preview = *f.Window->Preview;
    if (staticMesh) {
        preview.ShowStatic(*staticMesh);
    } else {
        preview.ShowMovable(movable);
        // Its own meshes, as the screenshot tool draws a movable named by its
        // index (the window shows LARA in LARA_SKIN's by default).
        preview.ShowMeshesOf(-1);
        preview.ShowAnimation(animation, keyframe);
    }
    PreviewPicture picture = preview.View->Picture();
    // Only this copy loses its texts; the preview keeps its own.
    picture.Caption.clear();
    picture.Problem.clear();
    QImage image(800, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    PreviewPainter draw;
    // These options must stay the same as those in SessionRenderPicture, or the two pictures
    // differ for reasons other than the drawing.
    draw.Draw(painter, image.rect(), picture, preview.View->Camera(), RenderOptions{ViewMode::Textured, false, false, false});
    return image;
}

namespace {
// Seventeen significant digits tell any two different doubles apart, so equal lines mean equal
// pivots, not merely close ones.
QString MeshLine(std::int32_t parent, Vec3 pivot) {
    return QStringLiteral("parent %1, pivot (%2, %3, %4)")
        .arg(parent)
        .arg(pivot.X, 0, 'g', 17)
        .arg(pivot.Y, 0, 'g', 17)
        .arg(pivot.Z, 0, 'g', 17);
}
} // namespace

QStringList WindowPreviewPose(WindowFixture& f, std::int32_t movable, std::int32_t animation, std::int32_t keyframe) {
    if (!f.Window->Preview) f.OpenPreview();
    PreviewWindow& preview = *f.Window->Preview;
    preview.ShowMovable(movable);
    preview.ShowAnimation(animation, keyframe);
    const PreviewSubject& subject = preview.Subject();
    const PreviewFrame frame = subject.KeyframeAt(keyframe);
    // Both checks guard the accesses below. The text is the same one SessionPose gives for an
    // error, so two sides that pose nothing compare equal whatever their reasons.
    if (!subject.HasRig() || !frame.Posed) return {QStringLiteral("no pose")};
    QStringList lines;
    for (std::size_t i = 0; i < subject.Rig().Meshes.size(); ++i)
        lines << MeshLine(subject.Rig().Meshes[i].Parent, frame.Posed->Pivot(i));
    return lines;
}

QStringList SessionPose(const QString& wad, std::int32_t movable, std::int32_t animation, std::int32_t keyframe) {
    try {
        const WadSession session(wad.toStdString());
        const PoseResult pose = PoseKeyframe(session, {movable, animation, keyframe});
        QStringList lines;
        for (const PosedMesh& mesh : pose.Meshes) lines << MeshLine(mesh.Parent, mesh.Pivot);
        return lines;
    } catch (const PellomarError&) {
        return {QStringLiteral("no pose")};
    }
}

QImage SessionRenderPicture(const QString& wad, std::optional<std::int32_t> staticMesh, std::int32_t movable,
                            std::int32_t animation, std::int32_t keyframe, QString& error) {
    RenderRequest request;
    request.Static = staticMesh.has_value();
    // The index means a static mesh or a movable depending on Static. Static mesh 0 gives Static
    // true and Index 0, because has_value is asked, not the number.
    request.Object.Index = staticMesh.value_or(movable);
    request.Animation = animation;
    request.Keyframe = keyframe;
    request.View = RenderOptions{ViewMode::Textured, false, false, false};
    error.clear();
    try {
        const WadSession session(wad.toStdString());
        const RenderImage image = RenderPicture(session, request).Image;
        // This QImage only borrows the pixels of the local `image`, so the copy is needed before
        // that goes out of scope. Rows are packed at four bytes a pixel: a width of 800 gives 3200
        // bytes a line.
        return QImage(reinterpret_cast<const uchar*>(image.Pixels.data()), image.Width, image.Height, image.Width * 4,
                      QImage::Format_RGB32)
            .copy();
    } catch (const PellomarError& e) {
        error = QString::fromStdString(e.what());
        return {};
    }
}

QImage ScreenshotPicture(const QString& wad, std::optional<std::int32_t> staticMesh, std::int32_t movable,
                         std::int32_t animation, std::int32_t keyframe, const QString& out, QString& error) {
    QStringList arguments;
    if (staticMesh)
        arguments << QStringLiteral("--static") << QString::number(*staticMesh);
    else
        arguments << QStringLiteral("--preview") << QString::number(movable) << QString::number(animation)
                  << QString::number(keyframe);
    arguments << wad << out << QStringLiteral("--bare");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Lets the tool run without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(PELLOMAR_SCREENSHOT), arguments);
    process.waitForFinished(60'000);
    error.clear();
    const QStringList lines = QString::fromUtf8(process.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The last line wins, leaving out Qt's own notices about standard paths. Since this happens
    // before the exit code is looked at, `error` can hold a warning even when a picture is
    // returned.
    for (const QString& line : lines)
        if (!line.startsWith(QStringLiteral("QStandardPaths:"))) error = line;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return {};
    QImage image(out);
    QFile::remove(out);
    // Brings the loaded file to the pixel format of the other picture functions, so that images
    // can be compared directly; a file that did not load stays a null image.
    return image.convertToFormat(QImage::Format_RGB32);
}
