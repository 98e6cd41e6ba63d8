/*
 * Lists what a check of each input WAD finds, as text lines or as JSON, and turns the tally into
 * an exit status. Parsing fills a shared option block, and the callback stores an action that
 * hands ReportCheck to ReportEachFile, which calls it per input. ReportCheck opens a session,
 * counts the findings and prints them. The severity threshold trims the list alone: counts and
 * status come from the full set of findings.
 */
#include "CliCommands.h"
#include "CliSession.h"
#include "EachFile.h"
#include "JsonWriter.h"
#include "PrintableText.h"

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
    std::string minSeverityName = "note";
};

// Names other than error and warning fall through to Note. The option's IsMember check lets only
// the three names in, so the fallthrough serves "note" and the default.
WadSeverity SeverityNamed(const std::string& name) {
    return name == "error" ? WadSeverity::Error : name == "warning" ? WadSeverity::Warning : WadSeverity::Note;
}

// Severities by weight: a note is the least.
int Weight(WadSeverity severity) {
    return severity == WadSeverity::Error ? 2 : severity == WadSeverity::Warning ? 1 : 0;
}

// The plural s is left off for exactly 1: 0 gives "0 errors", 1 gives "1 error".
std::string Counted(std::int64_t count, const char* one) {
    return std::to_string(count) + " " + one + (count == 1 ? "" : "s");
}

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

// Writes keys into an object that ReportJson has already begun and will end, so it must not open
// or close one itself. The counts in `t` cover the findings that the threshold drops from the
// array.
void WriteJson(JsonWriter& json, const std::string& file, const std::vector<WadFinding>& findings, const SeverityCounts& t,
               WadSeverity minSeverity) {
    json.Key("file"); json.String(file);
    json.Key("errors"); json.Int(t.errors);
    json.Key("warnings"); json.Int(t.warnings);
    json.Key("notes"); json.Int(t.notes);
    json.Key("findings");
    json.BeginArray();
    for (const WadFinding& f : findings) {
        if (Weight(f.Severity) < Weight(minSeverity)) continue;
        json.BeginObject();
        json.Key("severity"); json.String(SeverityName(f.Severity));
        json.Key("record"); json.String(f.Record);
        json.Key("index");
        // A negative index means the finding has none, and becomes null so that a reader cannot
        // take it for a position.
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

// A null `json` selects the text form. Hidden findings still decide the status: with a threshold
// of error, 0 errors and 28 warnings list nothing, yet the summary shows the 28 and the result is
// kExitFindings.
int ReportCheck(const std::string& in, WadSeverity minSeverity, CliStreams io, JsonWriter* json) {
    // Kept for the whole function, because FormatFinding reads the session's WAD while the
    // findings are printed.
    const WadSession session = OpenInput(in);
    const std::vector<WadFinding> findings = session.Check();
    const SeverityCounts t = Count(findings);
    if (json) {
        WriteJson(*json, in, findings, t, minSeverity);
    } else {
        for (const WadFinding& f : findings)
            if (Weight(f.Severity) >= Weight(minSeverity)) io.out << FormatFinding(f, session.Wad()) << '\n';
        // Every finding counted, the ones left out too.
        io.out << ShownInputName(in) << ": " << Counted(t.errors, "error") << ", " << Counted(t.warnings, "warning")
               << ", " << Counted(t.notes, "note");
        if (minSeverity != WadSeverity::Note)
            io.out << " (" << (minSeverity == WadSeverity::Error ? "warnings and notes" : "notes") << " not shown)";
        io.out << '\n';
    }
    // Notes alone do not fail the check: stock WADs have them.
    return (t.errors + t.warnings) > 0 ? kExitFindings : kExitOk;
}

} // namespace

void RegisterCheckCommand(CLI::App& app, CliStreams io, CliAction& action) {
    // Held by shared pointer because CLI11 writes into these fields during parsing and the action
    // reads them later, both after this function has returned.
    auto options = std::make_shared<CheckOptions>();
    CLI::App* command = app.add_subcommand(
        "check", "List every broken condition of a well-formed WAD and every repair the outline makes, one line "
                 "each, starting with error:, warning: or note: and ending with what it stops; exit 3 when there is "
                 "an error or a warning. Each file's findings end with a summary line "
                 "(\"level.wad: 0 errors, 28 warnings, 426 notes\")");
    command->add_flag("--json", options->json, "Write the findings as one JSON object per file (an array for several)");
    command
        ->add_option("--min-severity", options->minSeverityName,
                     "List only the findings of this severity or worse: note (all, the default), warning or error; "
                     "the summary, the counts of --json and the exit status still count them all")
        ->check(CLI::IsMember({"note", "warning", "error"}))
        ->option_text("note|warning|error");
    command->add_option("IN", options->in,
                        "WAD files to read (- for standard input); several are headed by their names and the exit "
                        "status is the worst (1 beats 3 beats 0)")
        ->required();
    // Parsing only stores the action; the check runs when the caller invokes it. `action` is
    // captured by reference, so the caller's object has to outlive the parse.
    command->callback([options, io, &action] {
        action = [options, io] {
            // Converted here and not at registration, when the name would still be the default.
            const WadSeverity minSeverity = SeverityNamed(options->minSeverityName);
            return ReportEachFile(options->in, options->json, io,
                                  [minSeverity](const std::string& in, CliStreams streams, JsonWriter* json) {
                                      return ReportCheck(in, minSeverity, streams, json);
                                  });
        };
    });
}
