#include "CliCommands.h"
#include "CliWadSession.h"

#include "outline/OutlineText.h"
#include "wad/ByteSink.h"
#include "wad/PellomarError.h"

#include <memory>
#include <ostream>
#include <string>

namespace {

struct DumpOptions {
    std::string in;
    std::string out; // empty: standard output
    bool quick = false;
};

class StreamSink final : public ByteSink {
public:
    explicit StreamSink(std::ostream& stream) : stream_(stream) {}
    void Write(const void* data, std::size_t size) override {
        stream_.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!stream_) throw PellomarError("Stream write error");
    }

private:
    std::ostream& stream_;
};

int RunDump(const DumpOptions& options, CliStreams io) {
    CliWadSession session(options.in);
    // The whole outline is built before the first byte goes out, so an
    // outline error leaves no partial dump behind.
    session.BuildOutline(options.quick);
    if (options.out.empty()) {
        StreamSink sink(io.out);
        SaveOutlineText(session.Outline(), sink);
        io.out.flush();
        if (!io.out) throw PellomarError("Stream write error");
    } else {
        SaveOutlineText(session.Outline(), options.out);
    }
    session.ReportRepairs(io.err);
    return kExitOk;
}

} // namespace

void RegisterDumpCommand(CLI::App& app, CliStreams io, CliAction& action) {
    auto options = std::make_shared<DumpOptions>();
    CLI::App* command = app.add_subcommand(
        "dump", "Write the outline as tab-indented text (CR LF line ends), as the window's dump does");
    command->add_flag("--quick", options->quick, "Quick-load outline: headers, movables and static meshes only");
    command->add_option("IN", options->in, "WAD file to read")->required();
    command->add_option("-o,--output", options->out, "Text file to write (default: standard output)");
    command->callback([options, io, &action] { action = [options, io] { return RunDump(*options, io); }; });
}
