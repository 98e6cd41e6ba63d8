#include "CliCommands.h"
#include "CliSession.h"
#include "PrintableText.h"

#include "outline/OutlineDiff.h"
#include "wad/PellomarError.h"

#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace {

struct DiffOptions {
    std::string first, second;
    bool quick = false;
};

void WriteChange(std::ostream& out, const OutlineChange& change) {
    const std::string at = change.path.empty() ? std::string() : change.path + " > ";
    switch (change.kind) {
    case OutlineChange::Changed:
        out << "- " << at << change.first << "\n+ " << at << change.second << '\n';
        break;
    case OutlineChange::OnlyInFirst:
        out << "- " << at << change.first << " (" << change.lines << (change.lines == 1 ? " line)\n" : " lines)\n");
        break;
    case OutlineChange::OnlyInSecond:
        out << "+ " << at << change.second << " (" << change.lines << (change.lines == 1 ? " line)\n" : " lines)\n");
        break;
    }
}

// Both outlines show every value as the files have it: with the repairs, a
// repaired FrameEnd would read the same on both sides.
int RunDiff(const DiffOptions& options, CliStreams io) {
    std::optional<WadSession> first, second;
    try {
        first.emplace(options.first, CliLimits());
        first->BuildOutline(options.quick, OutlineRepairs::Omit);
        second.emplace(options.second, CliLimits());
        second->BuildOutline(options.quick, OutlineRepairs::Omit);
    } catch (const PellomarError& e) {
        // As diff and cmp do: trouble is 2, so that 1 always means "they differ".
        io.err << Printable(e.what()) << '\n';
        return kExitUsage;
    }
    const std::uint64_t changes =
        DiffOutlines(first->Outline(), second->Outline(), [&](const OutlineChange& c) { WriteChange(io.out, c); });
    return changes == 0 ? kExitOk : kExitError;
}

} // namespace

void RegisterDiffCommand(CLI::App& app, CliStreams io, CliAction& action) {
    auto options = std::make_shared<DiffOptions>();
    CLI::App* command = app.add_subcommand(
        "diff", "Show how two WADs differ, line by line of their outlines without the outline's repairs: "
                "\"- <path> > <old line>\" and \"+ <path> > <new line>\"; a part on one side only once, with its "
                "line count. Exit 0 when equal, 1 when they differ, 2 on trouble");
    command->add_flag("--quick", options->quick, "Compare quick-load outlines: headers, movables and static meshes only");
    command->add_option("A", options->first, "First WAD file (- for standard input)")->required();
    command->add_option("B", options->second, "Second WAD file")->required();
    command->callback([options, io, &action] { action = [options, io] { return RunDiff(*options, io); }; });
}
