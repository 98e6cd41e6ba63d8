/*
 * Parses the command line, runs the one command it names and turns the outcome into an exit
 * status. The Register functions add subcommands whose callbacks store a function in a shared
 * action; that function is called only after a successful parse, once the limits are set.
 * Exceptions from it become messages on the error stream. RunCli wraps this with a final flush, so
 * that output lost at the very end still changes the status. The status used for trouble is
 * process-wide state, set by UseTroubleExit.
 */
#include "CliCommands.h"
#include "CliBudget.h"
#include "FdOutput.h"
#include "PrintableText.h"
#include "StandardStreams.h"
#include "UsageErrors.h"

#include "wad/PellomarError.h"

#include <cstring>
#include <iostream>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

int g_troubleExit = kExitError;

// The first argument that is not an option names the command; CLI11 would
// call an unknown one a missing subcommand.
std::string UnknownCommand(const CLI::App& app, int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        // An option ahead of the command is skipped as a single word, with no value after it,
        // because the program's own options are flags.
        if (argv[i][0] == '-') continue;
        for (const CLI::App* command : app.get_subcommands({}))
            if (command->get_name() == argv[i]) return {};
        return argv[i];
    }
    return {};
}

int RunCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    // Undoes what an earlier run in the same process may have set, before anything here can fail.
    UseTroubleExit(kExitError);
    CLI::App app{"pellomar-cli: look inside, check, repair, rebuild and dump WAD object archives"};
    app.set_version_flag("--version", std::string("pellomar-cli ") + PELLOMAR_VERSION);
    app.require_subcommand(1);
    app.allow_windows_style_options(false); // "/x" is a path, on Windows too
    app.footer(
        "Examples:\n"
        "  pellomar-cli info samples/demo.wad\n"
        "  pellomar-cli info --json *.wad\n"
        "  pellomar-cli check --json level.wad\n"
        "  pellomar-cli check *.wad            (exit status: the worst of them)\n"
        "  pellomar-cli dump --quick level.wad -o level.txt\n"
        "  pellomar-cli fix --dry-run damaged.wad\n"
        "  pellomar-cli fix damaged.wad -o repaired.wad\n"
        "  pellomar-cli fix - -o - < in.wad > out.wad\n"
        "  pellomar-cli rebuild lara.wad -o lara-rebuilt.wad\n"
        "  pellomar-cli diff lara.wad lara-rebuilt.wad\n"
        "  pellomar-cli diff samples/demo.wad fixed.wad   (fixed.wad: the sample after fix) prints\n"
        "      @ 0 WAD > # Animations > Animation 04\n"
        "      - FrameEnd: 75\n"
        "      + FrameEnd: 76\n"
        "      @ 1 # Mesh Tree > Mesh 00 > Mesh 06\n"
        "      - Mesh 07: (7,0,0,-80)\n"
        "      + Mesh 07: (0,0,0,-80)\n"
        "    (\"@ 1\": the path keeps the first label of the one before, \"WAD\", and goes on from there)\n"
        "  pellomar-cli export tut1.wad --movable 0 --meshes-from 8 -o lara.glb\n"
        "  pellomar-cli export tut1.wad --all -o tut1-gltf\n"
        "  pellomar-cli extract level.wad --movable 18 -o lara.wad\n"
        "  pellomar-cli extract level.wad --all -o objects\n"
        "  pellomar-cli merge --into level.wad lara.wad --replace -o level.wad\n"
        "  pellomar-cli --no-limits dump huge.wad -o huge.txt");

    bool noLimits = false;
    app.add_flag("--no-limits", noLimits,
                 "Lift the work budget (memory and bytes written at most max(64 MiB, 256 x the input's size)) "
                 "for this run");
    // Lets --no-limits stand after the command's name as well: an option the subcommand does not
    // know is passed up to the program. CLI11 subcommands take over this setting when they are
    // created, so it must come before the Register calls, as must the Windows-style setting above.
    app.fallthrough();
    CliStreams io{out, err};
    // The callbacks hold a reference to this variable, and it stays empty until the parse runs one
    // of them.
    CliAction action;
    RegisterInfoCommand(app, io, action);
    RegisterCheckCommand(app, io, action);
    RegisterDumpCommand(app, io, action);
    RegisterFixCommand(app, io, action);
    RegisterRebuildCommand(app, io, action);
    RegisterDiffCommand(app, io, action);
    RegisterPoseCommand(app, io, action);
    RegisterExportCommand(app, io, action);
    RegisterExtractCommand(app, io, action);
    RegisterMergeCommand(app, io, action);
    RegisterImportAnimationCommand(app, io, action);
    RegisterSetCommand(app, io, action);

    // Done before the parse, so "fxi --help" is reported as an unknown command instead of being
    // answered with help.
    if (const std::string unknown = UnknownCommand(app, argc, argv); !unknown.empty()) {
        std::string names;
        std::vector<std::string> commands;
        for (const CLI::App* command : app.get_subcommands({})) {
            names += (names.empty() ? "" : ", ") + command->get_name();
            commands.push_back(command->get_name());
        }
        const std::string nearest = NearestName(unknown, commands);
        err << "pellomar-cli: unknown command '" << Printable(unknown) << "'"
            << (nearest.empty() ? std::string() : " (did you mean '" + nearest + "'?)") << "; the commands are "
            << names << '\n';
        err << "Run 'pellomar-cli --help' for usage.\n";
        return kExitUsage;
    }

    // CLI11 signals help and version requests by exceptions derived from ParseError, so their
    // handlers must stand before the one for ParseError, or a request for help would end as a
    // usage error.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // CLI11 passes this on to the subcommand that was parsed, so "fix --help" prints the help
        // of fix.
        out << app.help();
        return kExitOk;
    } catch (const CLI::CallForAllHelp&) {
        out << app.help("", CLI::AppFormatMode::All);
        return kExitOk;
    } catch (const CLI::CallForVersion&) {
        out << app.version() << '\n';
        return kExitOk;
    } catch (const CLI::ParseError& e) {
        // Every fault at once, and the help of the command that was meant.
        const CLI::App* command = NamedCommand(app, argc, argv);
        for (const std::string& fault : UsageFaults(app, command, argc, argv, e))
            err << "pellomar-cli: " << Printable(fault) << '\n';
        err << "Run 'pellomar-cli " << (command ? command->get_name() + " " : std::string()) << "--help' for usage.\n";
        return kExitUsage;
    }

    // The flag has its value only after the parse, and the command must not start before the
    // limits are settled.
    LiftLimits(noLimits);
    try {
        return action ? action() : kExitUsage;
    } catch (const PellomarError& e) {
        err << Printable(e.what()) << '\n';
        return TroubleExit();
    } catch (const std::bad_alloc&) {
        // Outside every step that names its file: the run as a whole.
        err << kOutOfMemory << '\n';
        return TroubleExit();
    } catch (const std::length_error&) {
        // std::length_error is derived from std::logic_error, so this handler has to come before
        // the next one. Otherwise a container asked to grow past its maximum size would be
        // reported as an internal error.
        err << kOutOfMemory << '\n';
        return TroubleExit();
    } catch (const std::logic_error& e) {
        // A fault of the program, never of a file.
        err << "internal error: " << Printable(e.what()) << '\n';
        return TroubleExit();
    }
}

} // namespace

// The code stays in force after the command has ended, because RunCli reads it again once
// RunCommand has returned.
void UseTroubleExit(int code) { g_troubleExit = code; }
int TroubleExit() { return g_troubleExit; }

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    const int code = RunCommand(argc, argv, out, err);
    // What a command printed counts only once it has reached its destination.
    out.flush();
    // If the command already ended with the trouble status, that status is kept and no second
    // message is added. Otherwise a failed stream overrides the code, success included: a full
    // disk may show only at the flush, when buffered bytes are written.
    if (!out && code != TroubleExit()) {
        err << PellomarFileError(kStandardOutputName, FileStep::Write, OutputFailure(out)).what() << '\n';
        return TroubleExit();
    }
    return code;
}
