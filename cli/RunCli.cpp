#include "CliCommands.h"

#include "wad/PellomarError.h"

#include <iostream>
#include <new>

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{"pellomar-cli: look inside, check, repair, rebuild and dump WAD object archives"};
    app.set_version_flag("--version", std::string("pellomar-cli ") + PELLOMAR_VERSION);
    app.require_subcommand(1);
    app.allow_windows_style_options(false); // "/x" is a path, on Windows too
    app.footer(
        "Examples:\n"
        "  pellomar-cli info samples/demo.wad\n"
        "  pellomar-cli check --json level.wad\n"
        "  pellomar-cli dump --quick level.wad -o level.txt\n"
        "  pellomar-cli fix damaged.wad -o repaired.wad\n"
        "  pellomar-cli rebuild lara.wad -o lara-rebuilt.wad");

    CliStreams io{out, err};
    CliAction action;
    RegisterInfoCommand(app, io, action);
    RegisterCheckCommand(app, io, action);
    RegisterDumpCommand(app, io, action);
    RegisterFixCommand(app, io, action);
    RegisterRebuildCommand(app, io, action);
    RegisterPoseCommand(app, io, action);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return kExitOk;
    } catch (const CLI::CallForAllHelp&) {
        out << app.help("", CLI::AppFormatMode::All);
        return kExitOk;
    } catch (const CLI::CallForVersion&) {
        out << app.version() << '\n';
        return kExitOk;
    } catch (const CLI::ParseError& e) {
        err << "pellomar-cli: " << e.what() << '\n';
        err << "Run 'pellomar-cli --help' for usage.\n";
        return kExitUsage;
    }

    try {
        return action ? action() : kExitUsage;
    } catch (const PellomarError& e) {
        err << e.what() << '\n';
        return kExitError;
    } catch (const std::bad_alloc&) {
        err << "Out of memory\n";
        return kExitError;
    }
}
