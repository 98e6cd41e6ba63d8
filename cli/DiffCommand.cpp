/*
 * Compares the outlines of two WADs and writes each difference as Diff reports it. Both sessions
 * open first; Diff then passes every change to a callback that writes it and tests the stream. A
 * last flush comes before the change count turns into the status, 0 for no changes and 1
 * otherwise.
 */
#include "CliCommands.h"
#include "CliSession.h"
#include "FdOutput.h"
#include "StandardStreams.h"

#include "outline/DiffReport.h"
#include "session/DiffOperation.h"
#include "wad/PellomarError.h"

#include <memory>
#include <ostream>
#include <string>

namespace {

struct DiffOptions {
    std::string first, second;
    bool quick = false;
};

int RunDiff(const DiffOptions& options, CliStreams io) {
    WadSession first = OpenInput(options.first);
    WadSession second = OpenInput(options.second);
    DiffReportWriter writer(io.out);
    // A reader that went away, a full disk: stop at once, as trouble.
    const auto lost = [&] { return PellomarFileError(kStandardOutputName, FileStep::Write, OutputFailure(io.out)); };
    const std::uint64_t changes = Diff(first, second, {options.quick}, [&](const OutlineChange& c) {
        writer.Write(c);
        if (!io.out) throw lost();
    });
    // The last text may still sit in the stream's buffer with no write failed so far. Without this
    // flush a full disk could go unnoticed and the run would end as a plain 0 or 1.
    InFileStep(first.Name(), FileStep::Diff, [&] {
        io.out.flush();
        if (!io.out) throw lost();
    });
    return changes == 0 ? kExitOk : kExitDifferent;
}

} // namespace

void RegisterDiffCommand(CLI::App& app, CliStreams io, CliAction& action) {
    auto options = std::make_shared<DiffOptions>();
    CLI::App* command = app.add_subcommand(
        "diff", "Show how two WADs differ, line by line of their outlines without the outline's repairs. Each "
                "hunk opens with \"@ K <label> > <label> ...\": its path of labels, of which the first K are "
                "those of the previous hunk's path and only the rest follow; then \"- <old line>\" and "
                "\"+ <new line>\", and a part on one side only as one line with its line count. Exit 0 when "
                "equal, 1 when they differ, 2 on trouble");
    command->add_flag("--quick", options->quick, "Compare quick-load outlines: headers, movables and static meshes only");
    command->add_option("A", options->first, "First WAD file (- for standard input)")->required();
    command->add_option("B", options->second, "Second WAD file")->required();
    // CLI11 calls this only when diff is the chosen subcommand, so the changed trouble status does
    // not reach the other commands, which are registered in the same way.
    command->callback([options, io, &action] {
        // As diff and cmp do: trouble is 2, so that 1 always means "they differ".
        UseTroubleExit(kExitUsage);
        action = [options, io] { return RunDiff(*options, io); };
    });
}
