/*
 * Prints a WAD's version, section counts and editability, as text or as JSON. The callback stores
 * a call to ReportEachFile, which is given ReportInfo as the function for a single file. Both
 * forms walk the sections with ForEachSection, so their names and order agree.
 */
#include "CliCommands.h"
#include "CliSession.h"
#include "EachFile.h"
#include "JsonWriter.h"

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

// A null json selects the text form. Otherwise the caller must already have opened an object on
// the writer, because this adds members without opening or closing one. Each Key must be followed
// by exactly one value, or the writer's comma placement goes wrong.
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
        return kExitOk;
    }
    io.out << "Version: " << w.Version << '\n';
    ForEachSection([&](const auto& row) { io.out << row.Info.CountField << ": " << row.Count(w) << '\n'; });
    io.out << "Editable: " << (session.Editable() ? "yes" : "no") << '\n';
    return kExitOk;
}

} // namespace

void RegisterInfoCommand(CLI::App& app, CliStreams io, CliAction& action) {
    auto options = std::make_shared<InfoOptions>();
    CLI::App* command = app.add_subcommand(
        "info", "Print the version and every section count in file order, then whether the WAD is editable "
                "(exactly one movable and no static mesh); several files are headed by their names");
    command->add_flag("--json", options->json,
                      "One JSON object per file (an array for several): \"file\", the counts by their field names, "
                      "\"Editable\" as a boolean");
    command->add_option("IN", options->in, "WAD files to read (- for standard input)")->required();
    command->callback([options, io, &action] {
        // Holds its own share of the options, so they outlive the parser's callback.
        action = [options, io] { return ReportEachFile(options->in, options->json, io, ReportInfo); };
    });
}
