#include "CliCommands.h"
#include "CliWadSession.h"
#include "OutputOption.h"

#include <memory>
#include <string>

namespace {

struct FixOptions {
    std::string in;
    std::string out;
};

int RunFix(const FixOptions& options, CliStreams io) {
    CliWadSession session(options.in);
    // The full outline makes the repairs, in the record, exactly as opening
    // the WAD in the window does.
    session.BuildOutline(false);
    SaveWadTo(session.Wad(), options.out, io.out);
    session.ReportRepairs(io.err);
    return kExitOk;
}

} // namespace

void RegisterFixCommand(CLI::App& app, CliStreams io, CliAction& action) {
    auto options = std::make_shared<FixOptions>();
    CLI::App* command =
        app.add_subcommand("fix", "Repair the damaged values the outline repairs and save the WAD");
    command->add_option("IN", options->in, "WAD file to read")->required();
    AddOutputOption(*command, options->out, "WAD file to write (replaced only on success)")->required();
    command->callback([options, io, &action] { action = [options, io] { return RunFix(*options, io); }; });
}
