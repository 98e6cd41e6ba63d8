/*
 * Prepares the process, runs the command line over descriptor 1 and lets a failed close change the
 * exit status.
 */
#include "CliCommands.h"
#include "CliProgress.h"
#include "FdOutput.h"
#include "ProcessSetup.h"
#include "StandardStreams.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = PrepareProcess(argc, argv);
    std::vector<const char*> pointers;
    for (const std::string& a : arguments) pointers.push_back(a.c_str());
    // Ends the array as argv ends, but is not counted in the size passed on. The pointers borrow
    // from `arguments`, which must stay unchanged until RunCli returns.
    pointers.push_back(nullptr);

    ShowProgress(StandardErrorIsTerminal());
    std::ios::sync_with_stdio(false);
    FdOutputBuffer standardOutput(1);
    std::ostream out(&standardOutput);
    int code = RunCli(static_cast<int>(arguments.size()), pointers.data(), out, std::cerr);
    // The close can report what the writes did not (a full disk over NFS).
    if (!standardOutput.Close() && standardOutput.Used() && code != TroubleExit()) {
        std::cerr << kStandardOutputName << ": cannot write: " << standardOutput.Failure() << '\n';
        code = TroubleExit();
    }
    return code;
}
