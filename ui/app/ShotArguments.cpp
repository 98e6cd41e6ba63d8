/*
 * Turns the screenshot tool's command line into a PreviewShotArguments and prints the usage and
 * help texts. ParsePreviewShot hands the whole list to ParseOptions, which writes each option
 * straight into the request and collects what is left as positional arguments. Those are then read
 * by position, and their number depends on the form asked for. A wrong command line gives a
 * message on standard error and an empty result, so a half-filled request never reaches the
 * caller.
 */
#include "app/ShotArguments.h"

#include "wad/SlotNames.h"

#include <cmath>
#include <cstdio>
#include <cstring>

const char* ShotUsage() {
    return "usage: pellomar-screenshot --preview MOVABLE ANIMATION KEYFRAME WAD OUT.png [OPTIONS]\n"
           "       pellomar-screenshot --static STATIC WAD OUT.png [OPTIONS]\n"
           "options: --meshes-from MOVABLE (a movable with as many meshes; --preview only)\n"
           "         --view textured|flat|wire   --yaw DEG   --pitch DEG (0 and 0: the front view)\n"
           "         --bare (the object alone: no grid, skeleton, boxes, caption or problem)\n"
           "         --textures (the preview's texture view instead: the pages, the object's rectangles outlined)\n"
           "MOVABLE and STATIC: an index or a slot name in any case (lara_skin); LARA named comes with the meshes\n"
           "of the WAD's LARA_SKIN unless --meshes-from names others\n";
}

void PrintShotHelp() {
    // ShotUsage() must begin with "usage: ": those seven characters are skipped here, and the
    // seven spaces in the format take their place so that the forms line up.
    std::printf("usage: pellomar-screenshot OUT.png [WAD]   (the window, with WAD open: find bar and problems panel)\n"
                "       %s",
                ShotUsage() + std::strlen("usage: "));
}

bool AsksForHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
    return false;
}

namespace {

// The whole text must be a number that fits an int, so "12a" gives none. A negative number passes,
// as no range is checked here.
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

// An object typed as an index, or as a slot name; none for neither.
std::optional<RenderObjectName> ObjectNamed(const QString& text) {
    // The index is tried first, so "12" is an index even if it also has the shape of a slot name.
    // For a name, the 0 only fills the index field.
    if (const std::optional<int> index = WholeNumber(text)) return RenderObjectName{*index, {}};
    if (HasSlotNameShape(text.toStdString())) return RenderObjectName{0, text.toStdString()};
    return std::nullopt;
}

// Options anywhere among the positional arguments; false (with a message) on a bad one.
bool ParseOptions(const QStringList& arguments, PreviewShotArguments& out, QStringList& positional) {
    RenderRequest& request = out.Request;
    // Starts at 1 because arguments[0] is --preview or --static itself.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // Moves i on, so the loop does not meet the value again as a positional argument. The next
        // argument is taken whatever it looks like, which lets "--yaw -30" work.
        const auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= arguments.size()) return std::nullopt;
            return arguments[++i];
        };
        // The message names the option and not its value, because a still refers to the option
        // after value() has moved i.
        const auto bad = [&](const char* what) {
            std::fprintf(stderr, "pellomar-screenshot: %s %s\n%s", qPrintable(a), what, ShotUsage());
            return false;
        };
        if (a == QStringLiteral("--bare")) {
            out.Bare = true;
        } else if (a == QStringLiteral("--textures")) {
            out.Textures = true;
        } else if (a == QStringLiteral("--meshes-from")) {
            const auto v = value();
            if (!v || !(request.MeshesFrom = ObjectNamed(*v))) return bad("needs a movable number or slot name");
        } else if (a == QStringLiteral("--yaw") || a == QStringLiteral("--pitch")) {
            const auto v = value();
            std::optional<double> d = v ? Degrees(*v) : std::nullopt;
            if (!d) return bad("needs an angle in degrees");
            (a == QStringLiteral("--yaw") ? request.Yaw : request.Pitch) = d;
        } else if (a == QStringLiteral("--view")) {
            const auto v = value();
            // An empty optional equals none of the three words, so a missing value ends in the
            // same error as a wrong one.
            if (v == QStringLiteral("textured")) request.View.Mode = ViewMode::Textured;
            else if (v == QStringLiteral("flat")) request.View.Mode = ViewMode::Flat;
            else if (v == QStringLiteral("wire")) request.View.Mode = ViewMode::Wire;
            else return bad("needs textured, flat or wire");
        } else if (a.startsWith(QStringLiteral("--"))) {
            // Two dashes make an option; "-" or "-1" falls through to the positional arguments.
            return bad("is no option");
        } else {
            positional << a;
        }
    }
    // Done after the loop, so the place of --bare among the arguments does not matter. The view
    // mode chosen by --view is kept.
    if (out.Bare) request.View.Grid = request.View.Skeleton = request.View.Boxes = false;
    return true;
}

} // namespace

std::optional<PreviewShotArguments> ParsePreviewShot(const QStringList& arguments) {
    PreviewShotArguments out;
    QStringList args;
    if (!ParseOptions(arguments, out, args)) return std::nullopt;
    RenderRequest& request = out.Request;
    // Needs a non-empty list; ParseOptions does not check for one.
    request.Static = arguments[0] == QStringLiteral("--static");
    // How many positional arguments come before WAD and OUT.
    const qsizetype numbers = request.Static ? 1 : 3;
    // The object by its index or its slot name; the animation and keyframe by their numbers.
    const std::optional<RenderObjectName> object = args.isEmpty() ? std::nullopt : ObjectNamed(args[0]);
    std::optional<int> animation, keyframe;
    // Guards the indexing only; the exact count is checked below, together with everything else.
    if (!request.Static && args.size() >= 3) {
        animation = WholeNumber(args[1]);
        keyframe = WholeNumber(args[2]);
    }
    // "--preview 4 0 10 a.wad b.png" leaves five positional arguments, 3 + 2, with the WAD at
    // args[3] and the output at args[4]. "--static 4 a.wad b.png" leaves three, with them at
    // args[1] and args[2].
    if (args.size() != numbers + 2 || !object || (!request.Static && (!animation || !keyframe)) ||
        (request.Static && request.MeshesFrom)) {
        std::fprintf(stderr, "%s", ShotUsage());
        return std::nullopt;
    }
    request.Object = *object;
    // Both are empty for a static, which therefore gets animation 0 and keyframe 0.
    request.Animation = animation.value_or(0);
    request.Keyframe = keyframe.value_or(0);
    out.Wad = args[numbers];
    out.Out = args[numbers + 1];
    return out;
}
