/*
 * Writes the outline of a WAD as text to a file or to standard output, then reports the count of
 * repairs. The output path is compared with the input before the session opens, so a refusal comes
 * before any reading or writing.
 */
#include "CliCommands.h"
#include "CliSession.h"
#include "OutputOption.h"
#include "StandardStreams.h"

#include "session/DumpOperation.h"

#include <memory>
#include <ostream>
#include <string>

namespace {

struct DumpOptions {
    std::string in;
    std::string out; // empty: standard output
    bool quick = false;
    bool offsets = false;
};

int RunDump(const DumpOptions& options, CliStreams io) {
    // An unset option becomes "-", the name for standard output, so the steps below handle one
    // form of path.
    const std::string out = options.out.empty() ? std::string("-") : options.out;
    RefuseDumpOverInput(options.in, out);
    WadSession session = OpenInput(options.in);
    // Dump gets only a pointer to this sink, which therefore has to live until Dump returns.
    StandardOutputSink standardOutput(io.out);
    const DumpResult result = Dump(session, {options.quick, out, options.offsets}, OutputWriter(&standardOutput));
    // Goes to the error stream so that a dump sent to standard output holds outline text alone.
    io.err << "Counted repairs: " << result.CountedRepairs << '\n';
    return kExitOk;
}

} // namespace

void RegisterDumpCommand(CLI::App& app, CliStreams io, CliAction& action) {
    auto options = std::make_shared<DumpOptions>();
    CLI::App* command = app.add_subcommand(
        "dump", "Write the outline as tab-indented text (CR LF line ends), as the window's dump does");
    command->add_flag("--quick", options->quick, "Quick-load outline: headers, movables and static meshes only");
    command->add_flag("--offsets", options->offsets,
                      "Start every line that shows a value of the file, after its tabs, with \"@OFFSET:SIZE \": the "
                      "value's file offset and its size in bytes");
    command->add_option("IN", options->in, "WAD file to read")->required();
    AddOutputOption(*command, options->out, "Text file to write (default: standard output); not the input");
    command->callback([options, io, &action] { action = [options, io] { return RunDump(*options, io); }; });
}
