/*
 * Registers the set command and carries it out. The assignments are passed to Set as they were
 * typed, along with the sharing flag and the output name, and Set reports changes through a
 * callback that writes them in diff form. Summaries of the edits stand in when the result says
 * nothing was told that way. New findings follow on the error stream.
 */
#include "CliCommands.h"
#include "CliSession.h"
#include "OutputOption.h"
#include "StandardStreams.h"

#include "outline/DiffReport.h"
#include "session/SetOperation.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct SetOptions {
    std::string in;
    std::vector<std::string> assignments; // "PATH=VALUE"
    std::string out;
    bool shared = false;
};

int RunSet(const SetOptions& options, CliStreams io) {
    WadSession session = OpenInput(options.in);
    StandardOutputSink standardOutput(io.out);
    // With the WAD on standard output, the report goes beside the errors.
    std::ostream& report = IsStandardOutputName(options.out) ? io.err : io.out;
    // The callback given to Set refers to this writer, so it is created first and outlives the
    // call.
    DiffReportWriter writer(report);
    const SetResult result = Set(session, {options.assignments, options.shared, options.out},
                                 OutputWriter(&standardOutput), [&](const OutlineChange& c) { writer.Write(c); });
    // Without this, a run whose changes were not told through the callback would end without a
    // word about its edits.
    if (!result.Told)
        for (const FieldEdit& edit : result.Edits) report << edit.Summary() << '\n';
    // Findings are information only: the exit status stays kExitOk even when the new values break
    // something.
    for (const WadFinding& f : result.NewFindings) io.err << FormatFinding(f) << '\n';
    return kExitOk;
}

} // namespace

void RegisterSetCommand(CLI::App& app, CliStreams io, CliAction& action) {
    // Shared with the callback and the action, which use the options after this function has
    // returned.
    auto options = std::make_shared<SetOptions>();
    CLI::App* command = app.add_subcommand(
        "set", "Set values of the WAD and save it: each PATH=VALUE names one value by its element's index and its "
               "field (e.g. 'animation 103 NextAnimation=104', 'dispatch 12 High=30', 'movable 0 ObjectId=5', "
               "'keyframe 103 5 offset x=-4', 'keyframe 0 0 rotation 2=X=90'), made in order, all or none; prints "
               "each change as diff prints it, and then what the new values break as check says it. A value "
               "outside its field's type or a count the structure decides is refused: exit 1, nothing written");
    command->add_option("IN", options->in, "WAD file to read (- for standard input)")->required();
    // Bound to a vector, this positional takes one or more words. IN is added before it and so
    // receives the first one: in "set a.wad E1 E2", a.wad is the input and the other two are
    // edits.
    command->add_option("EDITS", options->assignments,
                        std::string("PATH=VALUE, one or more; a PATH is one of: ") + kEditPathSyntax)
        ->required();
    command->add_flag("--shared", options->shared,
                      "Allow an edit of keyframe words that other animations read too (it changes them all)");
    AddOutputOption(*command, options->out, "WAD file to write (replaced only on success)")->required();
    command->callback([options, io, &action] { action = [options, io] { return RunSet(*options, io); }; });
}
