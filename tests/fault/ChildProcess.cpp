/*
 * Runs a body in a forked child and carries its text report back to the parent through a pipe. The
 * parent reads until the pipe closes, then reaps the child, and turns exit status and text into a
 * ChildOutcome. The status is judged first, so a child killed after writing a report still counts
 * as failed.
 */
#include "ChildProcess.h"

#include <cerrno>
#include <exception>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n <= 0) return;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return text;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

} // namespace

ChildOutcome RunInChild(const std::function<std::string()>& body) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {ChildOutcome::Failed, "pipe failed"};
    const pid_t pid = ::fork();
    if (pid < 0) return {ChildOutcome::Failed, "fork failed"};
    if (pid == 0) {
        ::close(pipeFds[0]);
        std::string report;
        try {
            report = body();
        } catch (const std::exception& e) {
            report = std::string("exception in child: ") + e.what();
        } catch (...) {
            report = "unknown exception in child";
        }
        WriteAll(pipeFds[1], report);
        ::close(pipeFds[1]);
        // No exit handlers: they belong to the parent's test run.
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    // The read must come before waitpid: a report larger than the pipe's buffer blocks the child
    // in write until someone reads. It ends only because the parent has closed its own copy of the
    // write end.
    const std::string report = ReadAll(pipeFds[0]);
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {ChildOutcome::Failed, "child ended abnormally (status " + std::to_string(status) + "): " + report};
    if (report.empty()) return {ChildOutcome::Passed, ""};
    // "skip: no root" becomes Skipped with the message "no root".
    if (report.rfind("skip: ", 0) == 0) return {ChildOutcome::Skipped, report.substr(6)};
    return {ChildOutcome::Failed, report};
}
