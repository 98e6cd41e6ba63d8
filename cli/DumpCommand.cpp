/*
 * Writes a WAD's outline as text to a file or standard output. RunDump goes from cheap refusals to
 * costly work: it rejects an output that would overwrite the input, opens the session, checks the
 * dump's size, builds the outline and only then writes. The repair count goes to the error stream
 * last, which keeps it out of a dump on standard output.
 */
#include "CliCommands.h"
#include "CliSession.h"
#include "OutputOption.h"
#include "StandardStreams.h"

#include "outline/OutlineText.h"
#include "wad/PellomarError.h"

#include <memory>
#include <ostream>
#include <string>

namespace {

struct DumpOptions {
    std::string in;
    std::string out; // empty: standard output
    bool quick = false;
};

int RunDump(const DumpOptions& options, CliStreams io) {
    RefuseOutputOverInput(options.in, options.out);
    WadSession session = OpenInput(options.in);
    session.RequireDumpWithinBudget(options.quick);
    // The whole outline is built before the first byte goes out, so an
    // outline error leaves no partial dump behind.
    session.BuildOutline(options.quick);
    const bool toStandardOutput = options.out.empty() || IsStandardOutputName(options.out);
    // Names the destination rather than the input, so a full disk is reported against the file
    // being written.
    InFileStep(toStandardOutput ? std::string(kStandardOutputName) : options.out, FileStep::Dump, [&] {
        if (toStandardOutput) {
            StandardOutputSink sink(io.out);
            SaveOutlineText(session.Outline(), sink);
            // Ends the sink inside the step, so that a failure thrown here still carries the
            // output's name.
            sink.Finish();
        } else {
            SaveOutlineText(session.Outline(), options.out);
        }
    });
    ReportRepairs(io.err, session);
    return kExitOk;
}

} // namespace

void RegisterDumpCommand(CLI::App& app, CliStreams io, CliAction& action) {
    auto options = std::make_shared<DumpOptions>();
    CLI::App* command = app.add_subcommand(
        "dump", "Write the outline as tab-indented text (CR LF line ends), as the window's dump does");
    command->add_flag("--quick", options->quick, "Quick-load outline: headers, movables and static meshes only");
    command->add_option("IN", options->in, "WAD file to read")->required();
    AddOutputOption(*command, options->out, "Text file to write (default: standard output); not the input");
    command->callback([options, io, &action] { action = [options, io] { return RunDump(*options, io); }; });
}
