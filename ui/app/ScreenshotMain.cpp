// pellomar-screenshot OUT.png [WAD]: starts the window as the program does,
// lets it settle on screen, and writes what it shows to OUT.png: with a WAD,
// the find bar on "Frame 03" and the problems panel open as well.
// pellomar-screenshot --preview M A K WAD OUT.png and --static S WAD OUT.png:
// the preview's 3D view of keyframe K of animation A of movable M, or of
// static mesh S, drawn by the same painter as the window's, with options for
// the meshes, view mode, angles and a bare picture (see Usage()). The WAD is
// read through a session and posed as the commands see it, with the
// outline's repairs, as the window's preview poses it. Every picture is
// written through the atomic writer, never over the WAD read.
#include "inspector/FindBar.h"
#include "window/Pellomar_Main.h"
#include "inspector/Inspector.h"
#include "tree/OutlineView.h"
#include "inspector/ProblemsPanel.h"
#include "preview/PreviewPainter.h"
#include "preview/PreviewWindow.h"
#include "preview/TextureView.h"
#include "platform/QtPlatformServices.h"
#include "app/ShotFile.h"
#include "app/StartWindow.h"
#include "session/ObjectNaming.h"
#include "wad/SlotNames.h"
#include "scene/PreviewFraming.h"
#include "scene/PreviewSubject.h"
#include "session/WadSession.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTreeView>
#include <QLineEdit>
#include <QToolButton>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <optional>

#include "wad/PellomarError.h"
#include "wad/RecordView.h"
#include "wad/Wad.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

const char* Usage() {
    return "usage: pellomar-screenshot --preview MOVABLE ANIMATION KEYFRAME WAD OUT.png [OPTIONS]\n"
           "       pellomar-screenshot --static STATIC WAD OUT.png [OPTIONS]\n"
           "options: --meshes-from MOVABLE (a movable with as many meshes; --preview only)\n"
           "         --view textured|flat|wire   --yaw DEG   --pitch DEG (0 and 0: the front view)\n"
           "         --bare (the object alone: no grid, skeleton, boxes, caption or problem)\n"
           "         --textures (the preview's texture view instead: the pages, the object's rectangles outlined)\n"
           "MOVABLE and STATIC: an index or a slot name in any case (lara_skin); LARA named comes with the meshes\n"
           "of the WAD's LARA_SKIN unless --meshes-from names others\n";
}

// --help: the window's form first, then the preview's.
void PrintHelp() {
    std::printf("usage: pellomar-screenshot OUT.png [WAD]   (the window, with WAD open: find bar and problems panel)\n"
                "       %s",
                Usage() + std::strlen("usage: "));
}

bool AsksForHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
    return false;
}

// With no display to open (none named, as on a server or in a container),
// the pictures are drawn offscreen: they need no screen.
void DrawOffscreenWithoutDisplay() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const auto unset = [](const char* name) {
        const char* v = std::getenv(name);
        return !v || !*v;
    };
    if (unset("QT_QPA_PLATFORM") && unset("DISPLAY") && unset("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
}

struct ShotOptions {
    std::optional<int> MeshesFrom;
    QString MeshesFromName; // a slot name for --meshes-from, resolved once the WAD is read
    RenderOptions Render;
    std::optional<double> Yaw, Pitch; // degrees
    bool Bare = false;
    bool Textures = false;
    QStringList Positional;
};

std::optional<int> WholeNumber(const QString& text) {
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

std::optional<double> Degrees(const QString& text) {
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

// Options anywhere among the positional arguments; false (with a message) on a bad one.
bool ParseShot(const QStringList& arguments, ShotOptions& out) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        const auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= arguments.size()) return std::nullopt;
            return arguments[++i];
        };
        const auto bad = [&](const char* what) {
            std::fprintf(stderr, "pellomar-screenshot: %s %s\n%s", qPrintable(a), what, Usage());
            return false;
        };
        if (a == QStringLiteral("--bare")) {
            out.Bare = true;
        } else if (a == QStringLiteral("--textures")) {
            out.Textures = true;
        } else if (a == QStringLiteral("--meshes-from")) {
            const auto v = value();
            if (v && HasSlotNameShape(v->toStdString())) {
                out.MeshesFromName = *v;
                out.MeshesFrom = -1; // named: found once the WAD is read
            } else if (!v || !(out.MeshesFrom = WholeNumber(*v))) {
                return bad("needs a movable number or slot name");
            }
        } else if (a == QStringLiteral("--yaw") || a == QStringLiteral("--pitch")) {
            const auto v = value();
            std::optional<double> d = v ? Degrees(*v) : std::nullopt;
            if (!d) return bad("needs an angle in degrees");
            (a == QStringLiteral("--yaw") ? out.Yaw : out.Pitch) = d;
        } else if (a == QStringLiteral("--view")) {
            const auto v = value();
            if (v == QStringLiteral("textured")) out.Render.Mode = ViewMode::Textured;
            else if (v == QStringLiteral("flat")) out.Render.Mode = ViewMode::Flat;
            else if (v == QStringLiteral("wire")) out.Render.Mode = ViewMode::Wire;
            else return bad("needs textured, flat or wire");
        } else if (a.startsWith(QStringLiteral("--"))) {
            return bad("is no option");
        } else {
            out.Positional << a;
        }
    }
    if (out.Bare) out.Render.Grid = out.Render.Skeleton = out.Render.Boxes = false;
    return true;
}

// Draws the subject as the preview's view does and writes it to `out`.
int DrawShot(const PreviewSubject& subject, const PreviewFrame& frame, const ShotOptions& options, QString caption,
             const std::string& wadName, ShotFile& out) {
    PreviewPicture picture;
    if (subject.Static() >= 0) {
        picture.StaticMesh = subject.StaticMesh();
        picture.StaticRecord = subject.StaticRecord();
    } else if (subject.HasRig()) {
        picture.Rig = &subject.Rig();
        picture.Meshes = &subject.Meshes();
        picture.Posed = frame.Posed ? &*frame.Posed : nullptr;
        if (frame.Values) picture.Box = frame.Values->Box;
    }
    const auto& textures = subject.Textures();
    if (textures && textures->Usable) {
        picture.Table = textures->Table;
        picture.Pages = &textures->Pages;
    } else if (textures) {
        caption += FlatShadedReason(textures->Version);
    }
    QStringList problems;
    if (!subject.RigProblem().empty()) problems << QString::fromStdString(subject.RigProblem());
    else if (subject.Static() < 0 && !frame.Posed) problems << QString::fromStdString(frame.Problem);
    for (const std::string& p : subject.Meshes().Problems) problems << QString::fromStdString(p);
    // A bare picture is the object alone, as the window's view draws it;
    // what is wrong is said on standard error either way.
    if (!options.Bare) {
        picture.Problem = problems.join(QLatin1Char('\n'));
        picture.Caption = caption;
    }

    // Framed as the window's preview frames it: around the animation's first keyframe.
    PreviewCamera camera = FrameSubject(subject).value_or(PreviewCamera{});
    if (options.Yaw) camera.Yaw = *options.Yaw * std::numbers::pi / 180;
    if (options.Pitch) camera.Pitch = *options.Pitch * std::numbers::pi / 180;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        PreviewPainter draw;
        draw.Draw(painter, image.rect(), picture, camera, options.Render);
    }
    for (const QString& problem : problems)
        std::fprintf(stderr, "pellomar-screenshot: %s: %s\n", wadName.c_str(), qPrintable(problem));
    return out.Write(image) ? 0 : 1;
}

// The preview window with its texture view open beside the 3D view: the
// pages with the object's rectangles outlined, scrolled to the first
// polygon's entry, which is marked.
int TextureShot(const TWad& wad, bool isStatic, const std::optional<int> (&n)[3], const ShotOptions& options,
                ShotFile& out) {
    PreviewWindow preview(wad);
    if (isStatic) {
        preview.ShowStatic(*n[0]);
    } else {
        preview.ShowMovable(*n[0]);
        if (options.MeshesFrom) preview.ShowMeshesOf(*options.MeshesFrom);
        preview.ShowAnimation(*n[1], *n[2]);
    }
    preview.resize(1400, 800);
    preview.show();
    const std::vector<std::int32_t>& outlined = preview.Textures->Outlined();
    const std::int32_t first = outlined.empty() ? -1 : outlined.front();
    preview.ShowTextureEntry(first);
    int status = 0;
    // Once laid out (the events of the show handled, with no fixed wait),
    // scrolled to the entry and grabbed.
    QTimer::singleShot(0, &preview, [&] {
        preview.ShowTextureEntry(first);
        QTimer::singleShot(0, &preview, [&] {
            // The pickers' clear buttons fade in over a fraction of a second:
            // drawn as they end, without waiting for them.
            for (QLineEdit* edit : preview.findChildren<QLineEdit*>()) {
                if (!edit->isClearButtonEnabled() || edit->text().isEmpty()) continue;
                for (QToolButton* clear : edit->findChildren<QToolButton*>()) clear->setProperty("opacity", 1.0);
            }
            if (!out.Write(preview.grab().toImage())) status = 1;
            QApplication::quit();
        });
    });
    QApplication::exec();
    return status;
}

int PreviewShot(const QStringList& arguments) {
    ShotOptions options;
    if (!ParseShot(arguments, options)) return 2;
    const bool isStatic = arguments[0] == QStringLiteral("--static");
    const QStringList& args = options.Positional;
    const qsizetype numbers = isStatic ? 1 : 3;
    std::optional<int> n[3];
    for (qsizetype i = 0; i < numbers && i < args.size(); ++i) n[i] = WholeNumber(args[i]);
    // The object may be named by its slot name: found once the WAD is read.
    const bool objectNamed = !n[0] && !args.isEmpty() && HasSlotNameShape(args[0].toStdString());
    if (objectNamed) n[0] = -1;
    if (args.size() != numbers + 2 || !n[0] || (!isStatic && (!n[1] || !n[2])) || (isStatic && options.MeshesFrom)) {
        std::fprintf(stderr, "%s", Usage());
        return 2;
    }
    const QString wadPath = args[numbers], out = args[numbers + 1];
    // Made ready before the WAD is read: a picture that cannot be written costs no work.
    const std::unique_ptr<ShotFile> shotFile = OpenShotFile(out, {wadPath});
    if (!shotFile) return 1;
    std::optional<WadSession> session;
    try {
        session.emplace(wadPath.toStdString());
    } catch (const PellomarError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    const TWad& wad = session->Wad();
    // Named objects, in any case; LARA named comes with LARA_SKIN's meshes, as export gives her.
    try {
        const ObjectKind kind = isStatic ? ObjectKind::Static : ObjectKind::Movable;
        if (objectNamed) {
            const ObjectChoice chosen = ChooseSessionObject(*session, kind, args[0].toStdString(), FileStep::Pose);
            n[0] = int(chosen.Object.Index);
            if (!options.MeshesFrom)
                if (const std::optional<std::int32_t> body = DefaultMeshesFrom(wad, chosen)) options.MeshesFrom = *body;
        }
        if (!options.MeshesFromName.isEmpty())
            options.MeshesFrom = int(ChooseSessionObject(*session, ObjectKind::Movable, options.MeshesFromName.toStdString(),
                                                         FileStep::Pose)
                                         .Object.Index);
    } catch (const PellomarError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    // An object, animation or keyframe the WAD does not have is an error;
    // one it has but cannot draw whole is drawn with its problem, as the
    // window shows it.
    // The record as every command sees it: with the outline's repairs.
    const RecordView view = session->CommandView();
    PreviewSubject subject;
    PreviewFrame frame;
    try {
        InFileStep(session->Name(), FileStep::Pose, [&] {
            const auto has = [](std::int64_t i, std::size_t count, const char* what, const char* plural) {
                if (i < 0 || std::size_t(i) >= count)
                    throw PellomarError(std::string(what) + " " + std::to_string(i) + " does not exist: the WAD has " +
                                        std::to_string(count) + " " + plural);
            };
            if (isStatic) has(*n[0], wad.StaticMeshes.size(), "static mesh", "static meshes");
            else has(*n[0], wad.Movables.size(), "movable", "movables");
            if (options.MeshesFrom) has(*options.MeshesFrom, wad.Movables.size(), "movable", "movables");
            if (isStatic) {
                subject.LoadStatic(wad, *n[0]);
                return;
            }
            subject.LoadMovable(view, *n[0], options.MeshesFrom.value_or(-1),
                                [&](const std::string& what, std::uint64_t bytes) {
                                    session->RequireWithinBudget(what, session->InputBytes() + bytes);
                                });
            if (!subject.HasRig()) return; // drawn with the rig's problem
            // A movable without animations has no animation to name: it is
            // drawn in its rest pose, as the window's preview shows it.
            if (subject.Rig().Animations.Count() == 0) {
                frame = subject.KeyframeAt(0);
                return;
            }
            RequireOwnAnimation(subject.Rig(), *n[1]);
            subject.LoadAnimation(view, *n[1]);
            frame = subject.KeyframeAt(*n[2]);
            const std::int32_t keyframes = subject.KeyframeCount();
            if (*n[2] < 0 || *n[2] >= keyframes)
                throw PellomarError(keyframes == 0 ? frame.Problem
                                                   : "animation " + std::to_string(*n[1]) + " keyframe " +
                                                         std::to_string(*n[2]) + " does not exist: the animation has " +
                                                         std::to_string(keyframes) + " keyframes");
        });
    } catch (const PellomarError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    if (options.Textures) return TextureShot(wad, isStatic, n, options, *shotFile);
    QString caption;
    if (isStatic) {
        caption = QStringLiteral("Static %1 (object %2)").arg(*n[0]).arg(subject.StaticRecord().IdObj);
    } else {
        caption = QStringLiteral("Movable %1").arg(*n[0]);
        if (subject.MeshesFrom() >= 0) caption += QStringLiteral(" with the meshes of movable %1").arg(subject.MeshesFrom());
        caption += QStringLiteral("\nAnimation %1, keyframe %2").arg(*n[1]).arg(*n[2]);
    }
    return DrawShot(subject, frame, options, caption, session->Name(), *shotFile);
}

} // namespace

int main(int argc, char** argv) {
    if (AsksForHelp(argc, argv)) {
        PrintHelp();
        return 0;
    }
    DrawOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    SetUpApplication(app);
    QStringList arguments = WadArguments(app);
    if (arguments.value(0) == QStringLiteral("--preview") || arguments.value(0) == QStringLiteral("--static"))
        return PreviewShot(arguments);
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "usage: pellomar-screenshot OUT.png [WAD]\n");
        return 2;
    }
    const QString out = arguments.takeFirst();
    const std::unique_ptr<ShotFile> shotFile = OpenShotFile(out, arguments);
    if (!shotFile) return 1;
    QtPlatformServices platform;
    TPellomarMain PellomarMain(platform, arguments);
    PellomarMain.show();
    PellomarMain.activateWindow();
    if (!arguments.isEmpty()) {
        PellomarMain.Inspector().Problems()->SetOpen(true);
        PellomarMain.Inspector().Find()->Open();
        PellomarMain.Inspector().Find()->FindText(QStringLiteral("Frame 03"));
        PellomarMain.Inspector().Find()->Step(true);
        PellomarMain.TreeView->setFocus();
    }
    int status = 0;
    QTimer::singleShot(800, &app, [&] {
        if (!shotFile->Write(PellomarMain.grab().toImage())) status = 1;
        app.quit();
    });
    app.exec();
    return status;
}
