#include "CliCommands.h"
#include "CliSession.h"
#include "FdOutput.h"
#include "StandardStreams.h"

#include "outline/OutlineDiff.h"
#include "outline/OutlineMeasure.h"
#include "wad/PellomarError.h"
#include "wad/WorkBudget.h"

#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace {

struct DiffOptions {
    std::string first, second;
    bool quick = false;
};

// Hunks name their path relative to the previous hunk's: "@ K <labels>"
// keeps K leading labels of it and adds the rest, so the report grows with
// the changes, not with their depth.
class HunkWriter {
public:
    explicit HunkWriter(std::ostream& out) : out_(out) {}

    void Write(const OutlineChange& change) {
        if (!started_ || change.shared != change.depth || change.depth != depth_) {
            out_ << "@ " << change.shared;
            if (!change.newLabels.empty()) out_ << ' ' << change.newLabels;
            out_ << '\n';
        }
        started_ = true;
        depth_ = change.depth;
        switch (change.kind) {
        case OutlineChange::Changed:
            out_ << "- " << change.first << "\n+ " << change.second << '\n';
            break;
        case OutlineChange::OnlyInFirst:
            out_ << "- " << change.first << LineCount(change.lines);
            break;
        case OutlineChange::OnlyInSecond:
            out_ << "+ " << change.second << LineCount(change.lines);
            break;
        }
        // A reader that went away, a full disk: stop at once, as trouble.
        if (!out_) throw PellomarFileError(kStandardOutputName, FileStep::Write, OutputFailure(out_));
    }

private:
    static std::string LineCount(std::uint64_t lines) {
        return " (" + std::to_string(lines) + (lines == 1 ? " line)\n" : " lines)\n");
    }

    std::ostream& out_;
    bool started_ = false;
    std::uint32_t depth_ = 0;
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
    HunkWriter writer(io.out);
    const std::uint64_t changes = InFileStep(first.Name(), FileStep::Diff, [&] {
        const std::uint64_t n = DiffOutlines(first.Outline(), second.Outline(),
                                             [&](const OutlineChange& c) { writer.Write(c); });
        io.out.flush();
        if (!io.out) throw PellomarFileError(kStandardOutputName, FileStep::Write, OutputFailure(io.out));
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
