#include "CliCommands.h"
#include "CliSession.h"
#include "FdOutput.h"
#include "StandardStreams.h"

#include "outline/DiffReport.h"
#include "outline/OutlineDiff.h"
#include "outline/OutlineMeasure.h"
#include "wad/PellomarError.h"

#include <memory>
#include <ostream>
#include <string>

namespace {

struct DiffOptions {
    std::string first, second;
    bool quick = false;
};

// Both outlines show every value as the files have it: with the repairs, a
// repaired FrameEnd would read the same on both sides. The budget is that of
// both inputs together; what the outlines, the differ and the report take is
// worked out from the counts and refused before any of it is built.
int RunDiff(const DiffOptions& options, CliStreams io) {
    WadSession first = OpenInput(options.first);
    WadSession second = OpenInput(options.second);
    const std::uint64_t inputBytes = first.InputBytes() + second.InputBytes();
    const bool same = InFileStep(first.Name(), FileStep::Diff, [&] { return SameRecords(first.Wad(), second.Wad()); });
    const OutlineNeed a = InFileStep(first.Name(), FileStep::Outline,
                                     [&] { return MeasureOutline(first.Wad(), options.quick, OutlineRepairs::Omit); });
    const OutlineNeed b = same ? OutlineNeed{} : InFileStep(second.Name(), FileStep::Outline, [&] {
        return MeasureOutline(second.Wad(), options.quick, OutlineRepairs::Omit);
    });
    InFileStep(first.Name(), FileStep::Diff, [&] {
        const OutlineDiffNeed diff = same ? OutlineDiffNeed{} : MeasureOutlineDiff(a, b);
        const std::string lines = same ? std::to_string(a.Lines) + " lines"
                                       : std::to_string(a.Lines) + " and " + std::to_string(b.Lines) + " lines";
        RequireWithinLimits(CliLimits(), "comparing outlines of " + lines,
                            inputBytes + a.MemoryBytes + b.MemoryBytes + diff.MemoryBytes, inputBytes);
        RequireWithinLimits(CliLimits(), "the report on outlines of " + lines, diff.OutputBytes, inputBytes);
    });
    // Within the budget of both inputs together, which is what binds here.
    first.SetLimits(WorkLimits{true, "", 0});
    second.SetLimits(WorkLimits{true, "", 0});
    first.BuildOutline(options.quick, OutlineRepairs::Omit);
    // The same record gives the same outline: built once, it shows any
    // trouble, and there is nothing to report.
    if (same) return kExitOk;
    second.BuildOutline(options.quick, OutlineRepairs::Omit);
    DiffReportWriter writer(io.out);
    // A reader that went away, a full disk: stop at once, as trouble.
    const auto lost = [&] { return PellomarFileError(kStandardOutputName, FileStep::Write, OutputFailure(io.out)); };
    const std::uint64_t changes = InFileStep(first.Name(), FileStep::Diff, [&] {
        const std::uint64_t n =
            DiffOutlines(first.Outline(), first.Wad(), second.Outline(), second.Wad(), [&](const OutlineChange& c) {
                writer.Write(c);
                if (!io.out) throw lost();
            });
        io.out.flush();
        if (!io.out) throw lost();
        return n;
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
    command->callback([options, io, &action] {
        // As diff and cmp do: trouble is 2, so that 1 always means "they differ".
        UseTroubleExit(kExitUsage);
        action = [options, io] { return RunDiff(*options, io); };
    });
}
