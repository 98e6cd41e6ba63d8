/*
 * Forks, points the child's standard descriptors at files, executes the binary and waits for it to
 * end. Standard error travels through a file in a scratch folder, read only after the wait, when
 * the child has written all of it.
 */
#include "CliProcess.h"

#include "support/FileBytes.h"
#include "support/ScratchFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

CliProcessRun RunCliProcess(const std::vector<std::string>& args, CliStdout out, const std::string& stdinPath) {
    ScratchFolder folder;
    const std::string errPath = folder / "stderr";
    std::vector<std::string> all{PELLOMAR_CLI_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers reach into the strings of `all`, which must not change from here until execv.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        const int in = ::open(stdinPath.empty() ? "/dev/null" : stdinPath.c_str(), O_RDONLY);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // A failed redirection exits with 126 and a failed execv with 127, which tells both from
        // the program's own codes.
        if (in < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
        if (out.kind == CliStdout::Closed) {
            ::close(1);
        } else {
            const int o = ::open(out.path.c_str(),
                                 O_WRONLY | O_CREAT | (out.kind == CliStdout::Append ? O_APPEND : O_TRUNC), 0644);
            if (o < 0 || ::dup2(o, 1) < 0) ::_exit(126);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    CliProcessRun run;
    int status = 0;
    // A signal to the parent can interrupt the wait; only then is it repeated.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) run.exit = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    run.err = ReadFileText(errPath);
    return run;
}
