// pellomar-cli pose: one keyframe of a movable as JSON, the pivots of its
// posed meshes and the box around every decoded vertex.
#include "CliCommands.h"
#include "CliSession.h"
#include "NumberOptions.h"
#include "PrintableText.h"

#include "pose/MeshDecode.h"
#include "pose/MovableRig.h"
#include "pose/Pose.h"
#include "pose/PoseBounds.h"
#include "wad/OutlineRepairs.h"
#include "wad/PellomarError.h"

#include <cstdio>
#include <optional>
#include <memory>
#include <ostream>
#include <string>

namespace {

struct PoseOptions {
    std::string in;
    // 64 bits wide because IndexNumber admits values up to 4294967295, past a signed 32-bit
    // integer.
    std::int64_t movable = 0, animation = 0, frame = 0;
};

// Three decimals; a value that rounds to zero is written without a sign.
std::string Number(double v) {
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", v);
    const std::string s = text;
    // For example, -0.0004 prints as "-0.000" and loses its sign, while -0.0006 rounds to "-0.001"
    // and keeps it.
    return s == "-0.000" ? "0.000" : s;
}

// Writes the JSON as one line. The pose must cover the rig's meshes, because mesh i is matched
// with pivot i. An empty box becomes null, so the "bounds" member is present either way.
void WritePose(std::ostream& out, const PoseOptions& o, const MovableRig& rig, const Pose& pose,
               const std::optional<PoseBox>& box) {
    out << "{\"movable\":" << o.movable << ",\"animation\":" << o.animation << ",\"frame\":" << o.frame
        << ",\"meshes\":[";
    for (std::size_t i = 0; i < rig.Meshes.size(); ++i) {
        const Vec3 p = pose.Pivot(i);
        out << (i ? "," : "") << "{\"mesh\":" << i << ",\"parent\":" << rig.Meshes[i].Parent << ",\"pivot\":["
            << Number(p.X) << ',' << Number(p.Y) << ',' << Number(p.Z) << "]}";
    }
    out << "],\"bounds\":";
    // Six numbers: the minimum corner as X, Y, Z, then the maximum corner.
    if (box)
        out << '[' << Number(box->Min.X) << ',' << Number(box->Min.Y) << ',' << Number(box->Min.Z) << ','
            << Number(box->Max.X) << ',' << Number(box->Max.Y) << ',' << Number(box->Max.Z) << ']';
    else
        out << "null"; // no mesh decoded
    out << "}\n";
}

int RunPose(const PoseOptions& o, CliStreams io) {
    WadSession session = OpenInput(o.in);
    TWad& wad = session.Wad();
    // The record as the window shows it: with the outline's repairs.
    session.Repair();
    InFileStep(session.Name(), FileStep::Pose, [&] {
        const MovableRig rig = BuildRig(wad, o.movable);
        // The animation index counts through the whole WAD, so this must precede ReadKeyframe;
        // otherwise a keyframe of another movable's animation could be applied to this rig. End is
        // one past the last animation: First 10 and End 14 are shown as "10 to 13". A movable with
        // none gets its own wording, as it has no range to show.
        if (!rig.Animations.Contains(o.animation))
            throw PellomarError("animation " + std::to_string(o.animation) + " is not one of movable " +
                                std::to_string(o.movable) + "'s animations" +
                                (rig.Animations.Count() == 0
                                     ? std::string(" (it has none)")
                                     : " (" + std::to_string(rig.Animations.First) + " to " +
                                           std::to_string(rig.Animations.End - 1) + ")"));
        // The mesh count goes along because the keyframe is read for a rig of that many meshes.
        const Pose pose = PoseRig(rig, ReadKeyframe(wad, o.animation, o.frame, std::int64_t(rig.Meshes.size())));
        const RigMeshes meshes = DecodeRigMeshes(wad, rig);
        // A mesh that cannot be decoded does not stop the command. Its problem goes to standard
        // error, which keeps the JSON on standard output parseable, and its pivot is still listed.
        for (const std::string& problem : meshes.Problems)
            io.err << ShownInputName(o.in) << ": " << Printable(problem) << "; left out of the bounds\n";
        // The box is computed before WritePose starts, so an exception from any earlier step
        // leaves no half-written JSON.
        WritePose(io.out, o, rig, pose, PosedBounds(pose, meshes));
    });
    return kExitOk;
}

} // namespace

void RegisterPoseCommand(CLI::App& app, CliStreams io, CliAction& action) {
    auto o = std::make_shared<PoseOptions>();
    CLI::App* command = app.add_subcommand(
        "pose", "Print one keyframe of a movable as JSON: each mesh's parent and posed pivot, and the box "
                "around every decoded vertex (three decimals; X right, Y down, Z forward)");
    command->add_option("IN", o->in, "WAD file to read")->required();
    command->add_option("--movable", o->movable, "Movable index (from 0)")->required()->check(IndexNumber());
    command->add_option("--animation", o->animation, "Animation index in the whole WAD; one of the movable's")
        ->required()
        ->check(IndexNumber());
    command->add_option("--frame", o->frame, "Keyframe of the animation (from 0)")->required()->check(IndexNumber());
    // Parsing just stores the work; the WAD is opened when the action is called. The action
    // variable is captured by reference and must outlive the parse.
    command->callback([o, io, &action] { action = [o, io] { return RunPose(*o, io); }; });
}
