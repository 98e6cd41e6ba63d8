// Host name and processes with the POSIX calls.
#include "wad/Processes.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <unistd.h>

std::string ThisHostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

std::uint64_t ThisProcessId() { return static_cast<std::uint64_t>(::getpid()); }

bool ProcessRuns(std::uint64_t pid) {
    // 0 and -1 would name process groups; past INT_MAX no pid_t holds it.
    if (pid == 0 || pid > INT_MAX) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}
