#include "CliCommands.h"
#include "CliWadSession.h"

#include "wad/WadLayout.h"

#include <memory>
#include <ostream>
#include <string>

namespace {

int RunInfo(const std::string& in, CliStreams io) {
    const CliWadSession session(in);
    const TWad& w = session.Wad();
    // The version and the twelve counts, in the order they lie in the file.
    io.out << "Version: " << w.Version << '\n';
    ForEachSection([&](const auto& row) { io.out << row.Info.CountField << ": " << row.Count(w) << '\n'; });
    io.out << "Editable: " << (session.SingleObject() ? "yes" : "no") << '\n';
    return kExitOk;
}

} // namespace

void RegisterInfoCommand(CLI::App& app, CliStreams io, CliAction& action) {
    auto in = std::make_shared<std::string>();
    CLI::App* command = app.add_subcommand(
        "info", "Print the version and every section count in file order, then whether the WAD is editable "
                "(exactly one movable and no static mesh)");
    command->add_option("IN", *in, "WAD file to read")->required();
    command->callback([in, io, &action] { action = [in, io] { return RunInfo(*in, io); }; });
}
