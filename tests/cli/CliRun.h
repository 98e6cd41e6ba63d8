#pragma once
// pellomar-cli run in the test process: the exit code and everything it wrote.
#include <string>
#include <vector>

struct CliRun {
    int exit;
    std::string out;
    std::string err;
};

// Runs the command line "pellomar-cli <args...>".
CliRun Cli(std::vector<std::string> args);
