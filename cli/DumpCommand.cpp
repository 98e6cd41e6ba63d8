#include "CliCommands.h"
#include "CliSession.h"
#include "OutputOption.h"
#include "StandardStreams.h"

<<<<<<< HEAD
#include "outline/MeshTreeNesting.h"
#include "outline/OutlineLayout.h"
#include "outline/OutlineMeasure.h"
#include "outline/OutlinePlaces.h"
#include "outline/OutlineText.h"
#include "session/EditLines.h"
#include "wad/MeshTree.h"
#include "wad/PellomarError.h"
#include "wad/WadOffsets.h"
=======
#include "session/DumpOperation.h"
>>>>>>> main

#include <memory>
#include <optional>
#include <vector>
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
// where the file holds it and how many bytes it takes. The dump walks the
// lines in order, so the section of each is known from the last line below
// the root; the mesh tree's lines, which nest as deep as the meshes hang,
// are told their group from one walk over the tree instead of a climb each.
class OffsetPrefix {
public:
    explicit OffsetPrefix(const WadSession& session) : session_(session), offsets_(session.Wad()) {}
    std::string_view operator()(OutlineStore::NodeIndex node) {
        const OutlineStore& store = session_.Outline();
        if (node == 0) return {};
        if (store.Parent(node) == 0) {
            rootLine_ = node;
            inMeshTree_ = store.Row(node) == RootRowOf(RootItems::MeshTree);
        }
        if (inMeshTree_ && node != rootLine_) return MeshTreeLine(node - rootLine_);
        if (!EditPathOfLine(store, session_.Wad(), node)) return {};
        const LineValue value = ValueOfLine(store, session_.Wad(), node);
        return value.Size == 0 ? std::string_view() : Prefix(value.Offset, value.Size);
    }

private:
    // The line `after` lines past the mesh tree's header: "Mesh 00", then the groups' lines.
    std::string_view MeshTreeLine(std::uint64_t after) {
        if (after < 2) return {};
        if (!groupOfLine_) {
            groupOfLine_.emplace();
            const TWad& wad = session_.Wad();
            MeshTreeLines::Walk(wad.MeshTree, [&](std::int64_t group, std::int64_t) {
                groupOfLine_->push_back(group);
                return true;
            });
        }
        if (after - 2 >= groupOfLine_->size()) return {};
        const auto group = static_cast<std::uint64_t>((*groupOfLine_)[after - 2]);
        return Prefix(offsets_.Element(WadSection::MeshTree, MeshGroupFirstWord(group)), 4 * kMeshGroupWords);
    }
    std::string_view Prefix(std::uint64_t offset, std::uint64_t size) {
        text_ = "@" + std::to_string(offset) + ":" + std::to_string(size) + " ";
        return text_;
    }

    const WadSession& session_;
    TWadOffsets offsets_;
    std::string text_;
    OutlineStore::NodeIndex rootLine_ = 0;
    bool inMeshTree_ = false;
    std::optional<std::vector<std::int64_t>> groupOfLine_;
};

// The longest prefix: a 64-bit offset and a size of two digits.
constexpr std::uint64_t kLongestOffsetPrefix = 1 + 20 + 1 + 2 + 1;

int RunDump(const DumpOptions& options, CliStreams io) {
    const std::string out = options.out.empty() ? std::string("-") : options.out;
    RefuseDumpOverInput(options.in, out);
    WadSession session = OpenInput(options.in);
<<<<<<< HEAD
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
=======
    StandardOutputSink standardOutput(io.out);
    const DumpResult result = Dump(session, {options.quick, out}, OutputWriter(&standardOutput));
    io.err << "Counted repairs: " << result.CountedRepairs << '\n';
>>>>>>> main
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
