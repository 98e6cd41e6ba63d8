#pragma once
// Each face of one command run on one WAD, reduced to what it left: the
// bytes written, or the reason it refused. The command line runs in this
// process (RunCli); the window's commands run in a window under test with
// its fake desktop answering the dialogs; the session's operation is called
// as both faces call it. The preview and pellomar-screenshot --preview are
// reduced to the picture they draw.
#include "WindowFixture.h"

#include "objects/ObjectMove.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

struct FaceOutcome {
    bool Written = false;
    QByteArray Bytes;  // when written
    QString Refusal;   // otherwise: the error's text ("<file>: cannot extract: ...")
    friend bool operator==(const FaceOutcome&, const FaceOutcome&) = default;
};
// "written, N bytes" or the refusal, for a failing comparison's message.
QString Describe(const FaceOutcome& outcome);
// A face does what the session does: the same bytes, or the session's
// refusal, followed at most by the face's own hint on how to go on
// ("; --no-limits lifts it").
bool Agrees(const FaceOutcome& face, const FaceOutcome& session);

// pellomar-cli with these arguments; `out` is the file it writes.
FaceOutcome CliRun(const QStringList& arguments, const QString& out);

// The session's operations on the WAD at `path` (the very calls of both faces).
FaceOutcome SessionExport(const QString& path, ObjectRef object, const QString& out);
FaceOutcome SessionExtract(const QString& path, ObjectRef object, const QString& out);
FaceOutcome SessionMerge(const QString& into, const QString& source, const QString& out);
FaceOutcome SessionRebuild(const QString& path, const QString& out);

// The window's commands, on the WAD the window shows (opened again after a
// command that opened its output).
FaceOutcome WindowExport(WindowFixture& f, ObjectRef object, const QString& out);
FaceOutcome WindowExtract(WindowFixture& f, const QString& shown, ObjectRef object, const QString& out);
FaceOutcome WindowMerge(WindowFixture& f, const QString& shown, const QString& source, const QString& out);
// Opens `path`, rebuilds it (F10) and saves it as `out` (Ctrl+S): what
// pellomar-cli rebuild does in one go; refused where Rebuild Wad is not
// available (a WAD that is not one movable alone). The window then shows `out`.
FaceOutcome WindowRebuild(WindowFixture& f, const QString& path, const QString& out);

// The window's preview of keyframe `keyframe` of animation `animation` of
// movable `movable` (or of static mesh `staticMesh`, when set), drawn at
// 800 x 600 with the view's camera as the object alone: textured, no grid,
// skeleton, box, caption or problem, as pellomar-screenshot --bare draws it.
QImage WindowPreviewPicture(WindowFixture& f, std::optional<std::int32_t> staticMesh, std::int32_t movable,
                            std::int32_t animation, std::int32_t keyframe);
// The parents and pivots of the meshes the window's preview poses at that
// keyframe, as the session's pose gives them: "parent p, pivot (x, y, z)"
// per mesh, with full precision; the refusal's text when the preview poses nothing.
QStringList WindowPreviewPose(WindowFixture& f, std::int32_t movable, std::int32_t animation, std::int32_t keyframe);
QStringList SessionPose(const QString& wad, std::int32_t movable, std::int32_t animation, std::int32_t keyframe);
// pellomar-screenshot --preview M A K (or --static S) WAD OUT --bare: the
// picture, or a null image with the tool's error in `error`.
QImage ScreenshotPicture(const QString& wad, std::optional<std::int32_t> staticMesh, std::int32_t movable,
                         std::int32_t animation, std::int32_t keyframe, const QString& out, QString& error);

// The session's render of the same keyframe (or static mesh) as --bare asks
// for it: the pixels, or a null image with its refusal in `error`.
QImage SessionRenderPicture(const QString& wad, std::optional<std::int32_t> staticMesh, std::int32_t movable,
                            std::int32_t animation, std::int32_t keyframe, QString& error);

// Every face of every object of `wad`, shown in the window of `f`, against
// the session's call: export, extract, the preview against the screenshot
// tool (every `everyNthPicture`th object) and against pose, and the merge of
// `wad` and `other` both ways (FaceEquivalenceTest.cpp).
void CompareFacesOf(WindowFixture& f, const char* name, const QString& wad, const QString& other, int everyNthPicture);
