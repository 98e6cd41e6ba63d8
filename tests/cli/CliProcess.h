#pragma once
// pellomar-cli run as a process of its own, for what an in-process run cannot
// show: its standard descriptors redirected to a full device or closed, a
// WAD piped into it, a signal.
#include <string>
#include <vector>

struct CliProcessRun {
    int exit = -1;   // the exit status, or -1 when a signal ended the process
    int signal = 0;  // the signal that ended it, or 0
    std::string err; // what it wrote to standard error
};

// Where the process's standard output goes.
struct CliStdout {
    enum Kind { File, Append, Closed } kind = File; // File truncates, Append adds at the end (">>")
    std::string path = "/dev/null"; // for File and Append
};

// Runs "pellomar-cli <args...>" with standard input from `stdinPath`
// (/dev/null when empty).
CliProcessRun RunCliProcess(const std::vector<std::string>& args, CliStdout out = {},
                            const std::string& stdinPath = "");
