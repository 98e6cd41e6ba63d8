#include "CliCommands.h"
#include "CliSession.h"
#include "OutputOption.h"
#include "StandardStreams.h"

#include "outline/DiffReport.h"
#include "outline/OutlineDiff.h"
#include "session/FieldEdit.h"
#include "wad/PellomarError.h"

#include <algorithm>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

struct SetOptions {
    std::string in;
    std::vector<std::string> assignments; // "PATH=VALUE"
    std::string out;
    bool shared = false;
};

// Every edit is planned against the record with the ones before it made,
// and nothing is written until all of them are: one refusal writes no file.
std::vector<FieldEdit> MakeEdits(const SetOptions& options, WadSession& session) {
    std::vector<FieldEdit> made;
    for (const std::string& assignment : options.assignments) {
        const std::size_t equals = assignment.find('=');
        const EditPath path = InFileStep(session.Name(), FileStep::Edit, [&] {
            if (equals == std::string::npos)
                throw PellomarError("\"" + assignment + "\": write PATH=VALUE, e.g. 'animation 103 NextAnimation=104'");
            return ParseEditPath(std::string_view(assignment).substr(0, equals));
        });
        FieldEdit edit = session.PlanEdit(path, std::string_view(assignment).substr(equals + 1));
        if (!edit.AlsoChanges.empty() && !options.shared)
            throw PellomarFileError(session.Name(), FileStep::Edit,
                                    EditPathText(path) + ": the keyframe words it changes are read by " +
                                        AnimationList(edit.AlsoChanges) +
                                        " as well, which change with it; give --shared to change them all");
        made.push_back(edit);
        session.ApplyEdit(std::move(edit));
    }
    return made;
}

// The changes as diff prints them, from the outlines of both records
// without their repairs; an edited record whose outline stops gets each
// edit's own line instead (the check below says why it stops).
void ReportChanges(std::ostream& out, WadSession& original, WadSession& edited, const std::vector<FieldEdit>& edits) {
    try {
        original.BuildCheckedOutline(false, OutlineRepairs::Omit, nullptr, nullptr);
        edited.BuildCheckedOutline(false, OutlineRepairs::Omit, nullptr, nullptr);
    } catch (const PellomarError&) {
        for (const FieldEdit& edit : edits) out << edit.Summary() << '\n';
        return;
    }
    DiffReportWriter writer(out);
    InFileStep(edited.Name(), FileStep::Diff, [&] {
        DiffOutlines(original.Outline(), original.Wad(), edited.Outline(), edited.Wad(),
                     [&](const OutlineChange& change) { writer.Write(change); });
    });
}

int RunSet(const SetOptions& options, CliStreams io) {
    WadSession session = OpenInput(options.in);
    // The record as read, for the report and the check's comparison.
    TWad read;
    InFileStep(session.Name(), FileStep::Edit, [&] {
        session.RequireWithinBudget("a copy of the record", session.InputBytes());
        TranslateOutOfMemory([&] { CopyWad(session.Wad(), read); });
    });
    OutlineStore readOutline;
    WadSession original(read, readOutline, session.Limits());
    const std::vector<WadFinding> before = session.Check();
    const std::vector<FieldEdit> edits = MakeEdits(options, session);
    // Both outlines of the report, within the budget of the one input.
    session.RequireOutlineWithinBudget(false, OutlineRepairs::Omit);
    session.RequireWithinBudget("the outlines before and after the edits",
                                2 * MeasureOutline(session.Wad(), false, OutlineRepairs::Omit).MemoryBytes);
    SaveWadTo(session.Wad(), options.out, io.out);

    std::ostream& report = IsStandardOutputName(options.out) ? io.err : io.out;
    ReportChanges(report, original, session, edits);
    // What the new values break, as check says it.
    std::set<std::string> known;
    for (const WadFinding& f : before) known.insert(FormatFinding(f));
    for (const WadFinding& f : session.Check())
        if (!known.contains(FormatFinding(f))) io.err << FormatFinding(f) << '\n';
    return kExitOk;
}

} // namespace

void RegisterSetCommand(CLI::App& app, CliStreams io, CliAction& action) {
    auto options = std::make_shared<SetOptions>();
    CLI::App* command = app.add_subcommand(
        "set", "Set values of the WAD and save it: each PATH=VALUE names one value by its element's index and its "
               "field (e.g. 'animation 103 NextAnimation=104', 'dispatch 12 High=30', 'movable 0 ObjectId=5', "
               "'keyframe 103 5 offset x=-4', 'keyframe 0 0 rotation 2=X=90'), made in order, all or none; prints "
               "each change as diff prints it, and then what the new values break as check says it. A value "
               "outside its field's type or a count the structure decides is refused: exit 1, nothing written");
    command->add_option("IN", options->in, "WAD file to read (- for standard input)")->required();
    command->add_option("EDITS", options->assignments,
                        std::string("PATH=VALUE, one or more; a PATH is one of: ") + kEditPathSyntax)
        ->required();
    command->add_flag("--shared", options->shared,
                      "Allow an edit of keyframe words that other animations read too (it changes them all)");
    AddOutputOption(*command, options->out, "WAD file to write (replaced only on success)")->required();
    command->callback([options, io, &action] { action = [options, io] { return RunSet(*options, io); }; });
}
