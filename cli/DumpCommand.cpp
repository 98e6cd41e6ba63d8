#include "CliCommands.h"
#include "CliSession.h"
#include "OutputOption.h"
#include "StandardStreams.h"

#include "outline/OutlineMeasure.h"
#include "outline/OutlinePlaces.h"
#include "outline/OutlineText.h"
#include "session/EditLines.h"
#include "wad/PellomarError.h"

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

// "@<offset>:<size> " before every line that shows one value of the file:
// where the file holds it and how many bytes it takes.
class OffsetPrefix {
public:
    explicit OffsetPrefix(const WadSession& session) : session_(session) {}
    std::string_view operator()(OutlineStore::NodeIndex node) {
        const OutlineStore& store = session_.Outline();
        if (!EditPathOfLine(store, session_.Wad(), node)) return {};
        const LineValue value = ValueOfLine(store, session_.Wad(), node);
        if (value.Size == 0) return {};
        text_ = "@" + std::to_string(value.Offset) + ":" + std::to_string(value.Size) + " ";
        return text_;
    }

private:
    const WadSession& session_;
    std::string text_;
};

// The longest prefix: a 64-bit offset and a size of two digits.
constexpr std::uint64_t kLongestOffsetPrefix = 1 + 20 + 1 + 2 + 1;

int RunDump(const DumpOptions& options, CliStreams io) {
    RefuseOutputOverInput(options.in, options.out);
    WadSession session = OpenInput(options.in);
    session.RequireDumpWithinBudget(options.quick);
    if (options.offsets)
        InFileStep(session.Name(), FileStep::Dump, [&] {
            session.RequireWithinBudget("the offsets of the dump's lines",
                                        MeasureOutline(session.Wad(), options.quick).Lines * kLongestOffsetPrefix);
        });
    // The whole outline is built before the first byte goes out, so an
    // outline error leaves no partial dump behind.
    session.BuildOutline(options.quick);
    const bool toStandardOutput = options.out.empty() || IsStandardOutputName(options.out);
    InFileStep(toStandardOutput ? std::string(kStandardOutputName) : options.out, FileStep::Dump, [&] {
        if (toStandardOutput) {
            StandardOutputSink sink(io.out);
            if (options.offsets) SaveOutlineText(session.Outline(), sink, OffsetPrefix(session));
            else SaveOutlineText(session.Outline(), sink);
            sink.Finish();
        } else if (options.offsets) {
            SaveOutlineText(session.Outline(), options.out, OffsetPrefix(session));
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
    command->add_flag("--offsets", options->offsets,
                      "Start every line that shows a value of the file, after its tabs, with \"@OFFSET:SIZE \": the "
                      "value's file offset and its size in bytes");
    command->add_option("IN", options->in, "WAD file to read")->required();
    AddOutputOption(*command, options->out, "Text file to write (default: standard output); not the input");
    command->callback([options, io, &action] { action = [options, io] { return RunDump(*options, io); }; });
}
