#pragma once
// Each command of pellomar-cli lives in a file of its own and registers
// itself as a CLI11 subcommand. The callback it installs runs after parsing
// and returns the exit code.
#include <CLI/CLI.hpp>

#include <functional>
#include <iosfwd>

struct CliStreams {
    std::ostream& out; // results (binary-safe)
    std::ostream& err; // one-line errors and reports
};

// Exit codes shared by every command.
enum CliExit : int {
    kExitOk = 0,
    kExitError = 1,
    kExitUsage = 2,
    kExitFindings = 3, // check: errors or warnings found
    kExitDifferent = 1, // diff: the WADs differ
};

// The exit status of trouble (an error, output that did not arrive) for the
// command that runs: 1, but 2 for diff, whose 1 means "they differ". A
// command's registration callback sets it; every run starts at 1.
void UseTroubleExit(int code);
int TroubleExit();

using CliAction = std::function<int()>;

void RegisterInfoCommand(CLI::App& app, CliStreams io, CliAction& action);
void RegisterCheckCommand(CLI::App& app, CliStreams io, CliAction& action);
void RegisterDumpCommand(CLI::App& app, CliStreams io, CliAction& action);
void RegisterFixCommand(CLI::App& app, CliStreams io, CliAction& action);
void RegisterRebuildCommand(CLI::App& app, CliStreams io, CliAction& action);
void RegisterDiffCommand(CLI::App& app, CliStreams io, CliAction& action);
void RegisterPoseCommand(CLI::App& app, CliStreams io, CliAction& action);
void RegisterExportCommand(CLI::App& app, CliStreams io, CliAction& action);
void RegisterExtractCommand(CLI::App& app, CliStreams io, CliAction& action);
void RegisterMergeCommand(CLI::App& app, CliStreams io, CliAction& action);
void RegisterSetCommand(CLI::App& app, CliStreams io, CliAction& action);
void RegisterImportAnimationCommand(CLI::App& app, CliStreams io, CliAction& action);

// Parses the arguments, runs the chosen command and maps errors to exit codes.
int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
