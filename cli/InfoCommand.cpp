/*
 * Reports what a WAD holds: its version, section counts, whether it is editable, and its objects,
 * as text or as JSON. The registered action passes ReportInfo to ReportEachFile, which calls it
 * for the files with a JSON writer or a null pointer. Both forms take their counts from
 * ForEachSection and their objects from ObjectsOf, so the order is the same in both.
 */
#include "CliCommands.h"
#include "CliSession.h"
#include "EachFile.h"
#include "JsonWriter.h"

#include "session/ObjectNaming.h"
#include "wad/WadLayout.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct InfoOptions {
    std::vector<std::string> in;
    bool json = false;
};

// Every object: its kind, index, ObjectId or IdObj and slot name (null or
// absent where the number has none).
void WriteObjects(const TWad& w, JsonWriter& json) {
    // Writes one whole array value, so the caller must have written the key before it.
    json.BeginArray();
    for (const ObjectRef& object : ObjectsOf(w)) {
        // Index counts within its kind: movable 4 is w.Movables[4] and static 4 is
        // w.StaticMeshes[4], so the kind has to be settled before the lookup.
        const bool movable = object.Kind == ObjectKind::Movable;
        json.BeginObject();
        json.Key("kind"); json.String(movable ? "movable" : "static");
        json.Key("index"); json.Int(object.Index);
        if (movable) {
            json.Key("ObjectId"); json.UInt(w.Movables[std::size_t(object.Index)].ObjectId);
        } else {
            json.Key("IdObj"); json.Int(w.StaticMeshes[std::size_t(object.Index)].IdObj);
        }
        json.Key("name");
        const std::string_view name = SlotNameOf(w, object);
        // The member is written even when there is no name, so a reader finds the "name" key in
        // each object.
        if (name.empty()) json.Null(); else json.String(std::string(name));
        json.EndObject();
    }
    json.EndArray();
}

// The pointer json chooses the form: null means text. No object is opened or closed here, as that
// is the caller's part. OpenInput comes first, so a file that cannot be read throws before a
// member is written.
int ReportInfo(const std::string& in, CliStreams io, JsonWriter* json) {
    const WadSession session = OpenInput(in);
    const TWad& w = session.Wad();
    // The version and the twelve counts, in the order they lie in the file.
    if (json) {
        json->Key("file"); json->String(in);
        json->Key("Version"); json->Int(w.Version);
        ForEachSection([&](const auto& row) {
            json->Key(row.Info.CountField);
            json->Int(row.Count(w));
        });
        json->Key("Editable"); json->Bool(session.Editable());
        json->Key("objects"); WriteObjects(w, *json);
        return kExitOk;
    }
    io.out << "Version: " << w.Version << '\n';
    ForEachSection([&](const auto& row) { io.out << row.Info.CountField << ": " << row.Count(w) << '\n'; });
    io.out << "Editable: " << (session.Editable() ? "yes" : "no") << '\n';
    // Then the objects, one line each: "movable 8 (ObjectId 8, LARA_SKIN)".
    for (const ObjectRef& object : ObjectsOf(w)) io.out << ObjectName(w, object) << '\n';
    return kExitOk;
}

} // namespace

void RegisterInfoCommand(CLI::App& app, CliStreams io, CliAction& action) {
    auto options = std::make_shared<InfoOptions>();
    CLI::App* command = app.add_subcommand(
        "info", "Print the version and every section count in file order, whether the WAD is editable "
                "(exactly one movable and no static mesh), then every object, one line each (movable 8 (ObjectId 8, "
                "LARA_SKIN)); several files are headed by their names");
    command->add_flag("--json", options->json,
                      "One JSON object per file (an array for several): \"file\", the counts by their field names, "
                      "\"Editable\" as a boolean, \"objects\" (kind, index, ObjectId or IdObj, name or null)");
    command->add_option("IN", options->in, "WAD files to read (- for standard input)")->required();
    command->callback([options, io, &action] {
        action = [options, io] { return ReportEachFile(options->in, options->json, io, ReportInfo); };
    });
}
