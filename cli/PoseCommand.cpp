// pellomar-cli pose: one keyframe of a movable as JSON, the pivots of its
// posed meshes and the box around every decoded vertex.
#include "CliCommands.h"
#include "CliSession.h"
#include "JsonWriter.h"
#include "NumberOptions.h"
#include "PrintableText.h"

#include "session/ObjectNaming.h"
#include "session/PoseOperation.h"

#include <cstdio>
#include <optional>
#include <memory>
#include <ostream>
#include <string>

namespace {

// Filled by CLI11 during the parse and read by RunPose afterwards.
struct PoseOptions {
    std::string in;
    std::string movable; // an index or a slot name
    // IndexNumber limits both to 0 through 4294967295, which a signed 64-bit integer holds with
    // room to spare.
    std::int64_t animation = 0, frame = 0;
};

// Three decimals; a value that rounds to zero is written without a sign.
std::string Number(double v) {
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", v);
    const std::string s = text;
    // For example, -0.0004 is formatted as "-0.000" and returned as "0.000".
    return s == "-0.000" ? "0.000" : s;
}

// Adds three values to the array that the caller has open and must close, so a pivot gets three
// numbers and the bounds get six in one flat array.
void WriteVec(JsonWriter& json, Vec3 v) {
    for (double c : {v.X, v.Y, v.Z}) json.Raw(Number(c));
}

// The movable comes as a separate number because o.movable may hold a slot name; what is printed
// is the index it was resolved to.
void WritePose(std::ostream& out, const PoseOptions& o, std::int64_t movable, const PoseResult& pose) {
    JsonWriter json(out);
    json.BeginObject();
    json.Key("movable");
    json.Int(movable);
    json.Key("animation");
    json.Int(o.animation);
    json.Key("frame");
    json.Int(o.frame);
    json.Key("meshes");
    json.BeginArray();
    for (std::size_t i = 0; i < pose.Meshes.size(); ++i) {
        json.BeginObject();
        json.Key("mesh");
        json.UInt(i);
        json.Key("parent");
        json.Int(pose.Meshes[i].Parent);
        json.Key("pivot");
        json.BeginArray();
        WriteVec(json, pose.Meshes[i].Pivot);
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
    json.Key("bounds");
    // The key is already written, so each branch must supply exactly one value: an array of six
    // numbers, minimum before maximum, or null.
    if (pose.Bounds) {
        json.BeginArray();
        WriteVec(json, pose.Bounds->Min);
        WriteVec(json, pose.Bounds->Max);
        json.EndArray();
    } else {
        json.Null(); // no mesh decoded
    }
    json.EndObject();
    out << '\n';
}

// Output starts only after opening, choosing and posing have succeeded, so an exception from any
// of them leaves no half-written JSON behind.
int RunPose(const PoseOptions& o, CliStreams io) {
    const WadSession session = OpenInput(o.in);
    const std::int64_t movable = ChooseSessionObject(session, ObjectKind::Movable, o.movable, FileStep::Pose).Object.Index;
    const PoseResult pose = PoseKeyframe(session, {movable, o.animation, o.frame});
    // These problems do not fail the command: they go to the error stream, the JSON is still
    // written and the exit status stays kExitOk.
    for (const std::string& problem : pose.Problems)
        io.err << ShownInputName(o.in) << ": " << Printable(problem) << "; left out of the bounds\n";
    WritePose(io.out, o, movable, pose);
    return kExitOk;
}

} // namespace

void RegisterPoseCommand(CLI::App& app, CliStreams io, CliAction& action) {
    // CLI11 writes into these options after this function has returned. The callback's copy of the
    // pointer keeps them alive until then, and the action's copy until the command has run.
    auto o = std::make_shared<PoseOptions>();
    CLI::App* command = app.add_subcommand(
        "pose", "Print one keyframe of a movable as JSON: each mesh's parent and posed pivot, and the box "
                "around every decoded vertex (three decimals; X right, Y down, Z forward)");
    command->add_option("IN", o->in, "WAD file to read")->required();
    command->add_option("--movable", o->movable, "Movable: its index (from 0) or its slot name (lara_skin)")
        ->required()
        ->check(IndexOrSlotName());
    command->add_option("--animation", o->animation, "Animation index in the whole WAD; one of the movable's")
        ->required()
        ->check(IndexNumber());
    command->add_option("--frame", o->frame, "Keyframe of the animation (from 0)")->required()->check(IndexNumber());
    // The callback only stores the work, and RunCommand does it once the whole line has parsed.
    // The action is captured by reference, so it must outlive the parse; io is copied.
    command->callback([o, io, &action] { action = [o, io] { return RunPose(*o, io); }; });
}
