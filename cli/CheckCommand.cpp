#include "CliCommands.h"
#include "CliWadSession.h"
#include "EachFile.h"
#include "JsonWriter.h"

#include "CliBudget.h"

#include "outline/OutlineMeasure.h"
#include "wad/OutlineRepairs.h"
#include "wad/PellomarError.h"
#include "wad/WadCheck.h"
#include "wad/WorkBudget.h"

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

struct Tally {
    std::int64_t errors = 0, warnings = 0, notes = 0;
};

Tally Count(const std::vector<WadFinding>& findings) {
    Tally t;
    for (const WadFinding& f : findings) {
        if (f.Severity == WadSeverity::Error) ++t.errors;
        else if (f.Severity == WadSeverity::Warning) ++t.warnings;
        else ++t.notes;
    }
    return t;
}

void WriteJson(JsonWriter& json, const std::string& file, const std::vector<WadFinding>& findings, const Tally& t) {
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

// An error for work that the budget refuses, with the commands it stops.
WadFinding BudgetFinding(const CliWadSession& session, const std::string& field, const std::string& what,
                         std::uint64_t need, bool blocksOutline, bool blocksRebuild) {
    WadFinding f;
    f.Severity = WadSeverity::Error;
    f.Record = "WAD";
    f.Field = field;
    f.Value = static_cast<std::int64_t>(std::min<std::uint64_t>(need, INT64_MAX));
    f.Limit = "<= " + std::to_string(WorkBudget(session.InputBytes()));
    f.Text = DescribeBudgetExcess(what, need, session.InputBytes()) + "; " + kLiftLimits;
    f.BlocksOutline = blocksOutline;
    f.BlocksRebuild = blocksRebuild;
    return f;
}

// The budget's refusals, as the commands would meet them: the outline (and
// so dump, fix and rebuild), the dump's text, the rebuilt WAD.
void AddBudgetFindings(const CliWadSession& session, std::vector<WadFinding>& findings) {
    if (LimitsLifted()) return;
    const std::uint64_t budget = WorkBudget(session.InputBytes());
    const OutlineNeed outline = MeasureOutline(session.Wad(), false);
    const std::string lines = std::to_string(outline.Lines) + " lines";
    const bool outlineFails = session.InputBytes() + outline.MemoryBytes > budget;
    if (outlineFails)
        findings.push_back(BudgetFinding(session, "OutlineMemory", "the outline of " + lines,
                                         session.InputBytes() + outline.MemoryBytes, true, true));
    if (outline.DumpBytes > budget)
        findings.push_back(BudgetFinding(session, "DumpBytes", "the dump of " + lines, outline.DumpBytes, false, false));
    if (outlineFails) return; // the rebuild never gets past the outline
    // The rebuild command outlines the WAD first, so it re-packs the record
    // as the outline's repairs left it (a repaired FrameEnd changes how many
    // keyframes there are): measure a repaired copy, as it would.
    TWad copy;
    InitWad(copy);
    CopyWad(session.Wad(), copy);
    for (const WadRepair& repair : ListOutlineRepairs(session.Wad())) ApplyRepair(copy, repair);
    try {
        const std::uint64_t rebuilt = session.InputBytes() + RebuiltWadBytes(copy);
        if (rebuilt > budget) {
            findings.push_back(BudgetFinding(session, "RebuiltBytes", "the rebuilt WAD", rebuilt, false, true));
        } else {
            // The rebuild outlines its result again: keyframes that lay past
            // the end of Frames are then all there. Within the budget, so a
            // rebuild of the copy shows what that outline takes.
            RebuildWad(copy);
            const OutlineNeed after = MeasureOutline(copy, false);
            if (session.InputBytes() + after.MemoryBytes > budget)
                findings.push_back(BudgetFinding(session, "OutlineMemory",
                                                 "the outline of the rebuilt WAD, " + std::to_string(after.Lines) +
                                                     " lines,",
                                                 session.InputBytes() + after.MemoryBytes, false, true));
        }
    } catch (const PellomarError&) {
        // The rebuild refuses the record anyway; the rulebook's findings say why.
    }
    FreeWad(copy);
}

int ReportCheck(const std::string& in, CliStreams io, JsonWriter* json) {
    const CliWadSession session(in);
    std::vector<WadFinding> findings;
    try {
        findings = CheckWad(session.Wad());
        AddBudgetFindings(session, findings);
    } catch (const PellomarError& e) {
        throw PellomarError(in + ": cannot check: " + e.what());
    }
    const Tally t = Count(findings);
    if (json) {
        WriteJson(*json, in, findings, t);
    } else {
        for (const WadFinding& f : findings) io.out << FormatFinding(f) << '\n';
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
