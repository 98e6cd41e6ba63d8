/*
 * Adds the fix subcommand and carries it out: a WAD is opened, handed to Fix with the dry-run flag
 * and the output name, and the repairs are reported. Parsing fills a shared FixOptions and stores
 * an action; the input is read when that action runs. A dry run prints the single repairs, a real
 * run just their counted total.
 */
#include "CliCommands.h"
#include "CliSession.h"
#include "OutputOption.h"

#include "StandardStreams.h"

#include "session/FixOperation.h"

#include <memory>
#include <ostream>
#include <string>

namespace {

struct FixOptions {
    std::string in;
    std::string out;
    bool dryRun = false;
};

// "Animation 4: FrameEnd 75 -> 76", as the window's problems panel lists it.
void WriteRepair(std::ostream& out, const WadRepair& repair) {
    out << repair.Record << ' ' << repair.Index << ": " << repair.Field << ' ' << repair.OldValue << " -> "
        << repair.NewValue << (repair.Counted ? "" : " (not counted)") << '\n';
}

int RunFix(const FixOptions& options, CliStreams io) {
    WadSession session = OpenInput(options.in);
    StandardOutputSink standardOutput(io.out);
    const FixResult result = Fix(session, {options.dryRun, options.out}, OutputWriter(&standardOutput));
    if (options.dryRun) {
        for (const WadRepair& repair : result.Repairs) WriteRepair(io.out, repair);
        return kExitOk;
    }
    // The count goes to the error stream because standard output may be carrying the repaired WAD.
    // The dry-run list above can use standard output, as no WAD is written then.
    io.err << "Counted repairs: " << result.CountedRepairs << '\n';
    return kExitOk;
}

} // namespace

void RegisterFixCommand(CLI::App& app, CliStreams io, CliAction& action) {
    auto options = std::make_shared<FixOptions>();
    CLI::App* command =
        app.add_subcommand("fix", "Repair the damaged values the outline repairs and save the WAD");
    command->add_flag("--dry-run", options->dryRun,
                      "Write nothing; list the repairs fix would make, one line each in outline order: "
                      "\"<record> <index>: <field> <old> -> <new>\"");
    command->add_option("IN", options->in, "WAD file to read (- for standard input)")->required();
    AddOutputOption(*command, options->out, "WAD file to write (replaced only on success)");
    command->callback([options, io, &action] {
        // The output is not marked required, since a dry run does without it; a real run lacking
        // it is stopped here.
        if (!options->dryRun && options->out.empty()) throw CLI::RequiredError("--output");
        action = [options, io] { return RunFix(*options, io); };
    });
}
