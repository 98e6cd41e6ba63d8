#include "CliCommands.h"
#include "CliSession.h"
#include "EachFile.h"
#include "JsonWriter.h"

#include "wad/PellomarError.h"
#include "wad/WadCheck.h"

#include <algorithm>
#include <cstdint>

#include <memory>
#include <ostream>
#include <string>

namespace {

struct CheckOptions {
    std::vector<std::string> in;
    bool json = false;
};

struct SeverityCounts {
    std::int64_t errors = 0, warnings = 0, notes = 0;
};

SeverityCounts Count(const std::vector<WadFinding>& findings) {
    SeverityCounts t;
    for (const WadFinding& f : findings) {
        if (f.Severity == WadSeverity::Error) ++t.errors;
        else if (f.Severity == WadSeverity::Warning) ++t.warnings;
        else ++t.notes;
    }
    return t;
}

void WriteJson(JsonWriter& json, const std::string& file, const std::vector<WadFinding>& findings, const SeverityCounts& t) {
    json.Key("file"); json.String(file);
    json.Key("errors"); json.Int(t.errors);
    json.Key("warnings"); json.Int(t.warnings);
    json.Key("notes"); json.Int(t.notes);
    json.Key("findings");
    json.BeginArray();
    for (const WadFinding& f : findings) {
        json.BeginObject();
        json.Key("severity"); json.String(SeverityName(f.Severity));
        json.Key("record"); json.String(f.Record);
        json.Key("index");
        if (f.Index < 0) json.Null(); else json.Int(f.Index);
        json.Key("field"); json.String(f.Field);
        json.Key("value"); json.Int(f.Value);
        json.Key("limit"); json.String(f.Limit);
        json.Key("offset"); json.UInt(f.Offset);
        json.Key("text"); json.String(f.Text);
        json.Key("blocks");
        json.BeginArray();
        for (const char* command : BlockedCommands(f)) json.String(command);
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
}

int ReportCheck(const std::string& in, CliStreams io, JsonWriter* json) {
    const WadSession session = OpenInput(in);
    const std::vector<WadFinding> findings = session.Check();
    const SeverityCounts t = Count(findings);
    if (json) {
        WriteJson(*json, in, findings, t);
    } else {
        for (const WadFinding& f : findings) io.out << FormatFinding(f, session.Wad()) << '\n';
    }
    // Notes alone do not fail the check: stock WADs have them.
    return (t.errors + t.warnings) > 0 ? kExitFindings : kExitOk;
}

} // namespace

void RegisterCheckCommand(CLI::App& app, CliStreams io, CliAction& action) {
    auto options = std::make_shared<CheckOptions>();
    CLI::App* command = app.add_subcommand(
        "check", "List every broken condition of a well-formed WAD and every repair the outline makes, one line "
                 "each, starting with error:, warning: or note: and ending with what it stops; exit 3 when there is "
                 "an error or a warning");
    command->add_flag("--json", options->json, "Write the findings as one JSON object per file (an array for several)");
    command->add_option("IN", options->in,
                        "WAD files to read (- for standard input); several are headed by their names and the exit "
                        "status is the worst (1 beats 3 beats 0)")
        ->required();
    command->callback([options, io, &action] {
        action = [options, io] { return ReportEachFile(options->in, options->json, io, ReportCheck); };
    });
}
