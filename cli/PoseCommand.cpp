// pellomar-cli pose: one keyframe of a movable as JSON, the pivots of its
// posed meshes and the box around every decoded vertex.
#include "CliCommands.h"
#include "CliSession.h"
#include "JsonWriter.h"
#include "NumberOptions.h"
#include "PrintableText.h"

#include "pose/MeshDecode.h"
#include "pose/MovableRig.h"
#include "pose/Pose.h"
#include "pose/PoseBounds.h"
#include "wad/RepairedWad.h"
#include "wad/PellomarError.h"

#include <cstdio>
#include <optional>
#include <memory>
#include <ostream>
#include <string>

namespace {

struct PoseOptions {
    std::string in;
    std::int64_t movable = 0, animation = 0, frame = 0;
};

// Three decimals; a value that rounds to zero is written without a sign.
std::string Number(double v) {
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", v);
    const std::string s = text;
    return s == "-0.000" ? "0.000" : s;
}

void WriteVec(JsonWriter& json, Vec3 v) {
    for (double c : {v.X, v.Y, v.Z}) json.Raw(Number(c));
}

void WritePose(std::ostream& out, const PoseOptions& o, const MovableRig& rig, const Pose& pose,
               const std::optional<PoseBox>& box) {
    JsonWriter json(out);
    json.BeginObject();
    json.Key("movable");
    json.Int(o.movable);
    json.Key("animation");
    json.Int(o.animation);
    json.Key("frame");
    json.Int(o.frame);
    json.Key("meshes");
    json.BeginArray();
    for (std::size_t i = 0; i < rig.Meshes.size(); ++i) {
        json.BeginObject();
        json.Key("mesh");
        json.UInt(i);
        json.Key("parent");
        json.Int(rig.Meshes[i].Parent);
        json.Key("pivot");
        json.BeginArray();
        WriteVec(json, pose.Pivot(i));
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
    json.Key("bounds");
    if (box) {
        json.BeginArray();
        WriteVec(json, box->Min);
        WriteVec(json, box->Max);
        json.EndArray();
    } else {
        json.Null(); // no mesh decoded
    }
    json.EndObject();
    out << '\n';
}

int RunPose(const PoseOptions& o, CliStreams io) {
    WadSession session = OpenInput(o.in);
    InFileStep(session.Name(), FileStep::Pose, [&] {
        // The record as the commands see it, as the preview and the screenshot tool pose it too.
        const RepairedWad repaired(session.Wad());
        const RecordView wad = repaired.View();
        const MovableRig rig = BuildRig(wad, o.movable);
        RequireOwnAnimation(rig, o.animation);
        const Pose pose = PoseRig(rig, ReadKeyframe(wad, o.animation, o.frame, std::int64_t(rig.Meshes.size())));
        const RigMeshes meshes = DecodeRigMeshes(wad.Wad, rig);
        for (const std::string& problem : meshes.Problems)
            io.err << ShownInputName(o.in) << ": " << Printable(problem) << "; left out of the bounds\n";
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
    command->callback([o, io, &action] { action = [o, io] { return RunPose(*o, io); }; });
}
