/*
 * Calls RunCli inside the test process, with the program name put first as argv[0] and string
 * streams collecting both outputs.
 */
#include "CliRun.h"

#include "cli/CliCommands.h"

#include <sstream>

CliRun Cli(std::vector<std::string> args) {
    args.insert(args.begin(), "pellomar-cli");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    const int exit = RunCli(static_cast<int>(argv.size()), argv.data(), out, err);
    return {exit, out.str(), err.str()};
}
