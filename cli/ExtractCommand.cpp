#include "CliCommands.h"
#include "CliSession.h"
#include "MoveWarnings.h"
#include "NumberOptions.h"
#include "OutputOption.h"
#include "PrintableText.h"

#include "objects/ObjectFileNames.h"
#include "objects/ObjectMove.h"
#include "wad/PellomarError.h"
#include "wad/WorkBudget.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

namespace {

struct ExtractOptions {
    std::string in;
    std::string out;
    std::optional<std::int64_t> movable;
    std::optional<std::int64_t> staticMesh;
    bool all = false;
};

// Every extract is made and measured before the first is written, so that a
// refused object leaves every output untouched; then each is made again and
// saved, one at a time, to keep no more than one in memory.
int ExtractAll(WadSession& session, const std::string& folder, CliStreams io) {
    const std::vector<ObjectRef> objects = ObjectsOf(session.Wad());
    InFileStep(session.Name(), FileStep::Extract, [&] {
        std::uint64_t written = 0;
        for (const ObjectRef& object : objects) {
            MoveReport ignored;
            written += SavedWadBytes(ExtractObject(session.Wad(), object, ignored));
            session.RequireWithinBudget("the extracts of " + std::to_string(objects.size()) + " objects",
                                        session.InputBytes() + written);
        }
    });
    InFileStep(folder, FileStep::Save, [&] {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (!std::filesystem::is_directory(folder))
            throw PellomarError("cannot make the folder: " + (ec ? ec.message() : std::string("a file of that name exists")));
    });
    for (const ObjectRef& object : objects) {
        MoveReport report;
        const TWad extract =
            InFileStep(session.Name(), FileStep::Extract, [&] { return ExtractObject(session.Wad(), object, report); });
        SaveWadTo(extract, (std::filesystem::path(folder) / ObjectFileName(session.Wad(), object, ".wad")).string(),
                  io.out);
        ReportMoveWarnings(session.Name(), report, io.err);
    }
    io.err << "Extracted " << objects.size() << " objects into " << Printable(folder) << '\n';
    return kExitOk;
}

int RunExtract(const ExtractOptions& options, CliStreams io) {
    WadSession session = OpenInput(options.in);
    if (options.all) return ExtractAll(session, options.out, io);
    const ObjectRef object = options.movable ? ObjectRef{ObjectKind::Movable, *options.movable}
                                             : ObjectRef{ObjectKind::Static, *options.staticMesh};
    MoveReport report;
    const TWad extract = InFileStep(session.Name(), FileStep::Extract, [&] {
        // The extract is built beside the record, then written.
        session.RequireWithinBudget("the extract", 2 * session.InputBytes());
        TWad result = ExtractObject(session.Wad(), object, report);
        session.RequireWithinBudget("the extract", session.InputBytes() + SavedWadBytes(result));
        return result;
    });
    SaveWadTo(extract, options.out, io.out);
    ReportMoveWarnings(session.Name(), report, io.err);
    return kExitOk;
}

} // namespace

void RegisterExtractCommand(CLI::App& app, CliStreams io, CliAction& action) {
    auto options = std::make_shared<ExtractOptions>();
    CLI::App* command = app.add_subcommand(
        "extract", "Take one movable or static mesh, with everything it uses, into a WAD of its own");
    command->add_option("IN", options->in, "WAD file to read")->required();
    CLI::Option* movable =
        command->add_option("--movable", options->movable, "Movable to take (element index, from 0)")
            ->check(IndexNumber());
    CLI::Option* staticMesh =
        command->add_option("--static", options->staticMesh, "Static mesh to take (element index, from 0)")
            ->check(IndexNumber());
    CLI::Option* all = command->add_flag(
        "--all", options->all, "Take every object, one WAD each, into the folder named by -o "
                                            "(movable-018-object-041-BADDY_1.wad, static-004-object-012-FURNITURE2.wad)");
    movable->excludes(staticMesh)->excludes(all);
    staticMesh->excludes(all);
    AddOutputOption(*command, options->out, "WAD file to write (replaced only on success), or the folder with --all")
        ->required();
    command->callback([options, io, &action] {
        if (!options->movable && !options->staticMesh && !options->all)
            throw CLI::ValidationError("extract", "name the object: --movable M, --static S or --all");
        if (options->all && options->out == "-")
            throw CLI::ValidationError("extract", "--all writes one file per object into a folder, not to standard output");
        action = [options, io] { return RunExtract(*options, io); };
    });
}
