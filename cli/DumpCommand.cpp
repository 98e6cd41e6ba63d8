#include "CliCommands.h"

// Placeholder until the command is written.
void RegisterDumpCommand(CLI::App& app, CliStreams io, CliAction& action) {
    (void)app; (void)io; (void)action;
}
