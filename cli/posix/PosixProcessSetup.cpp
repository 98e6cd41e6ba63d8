// On POSIX systems the streams are binary already and arguments are passed
// through as given (UTF-8 in any current locale). What needs doing is for a
// standard descriptor that the caller closed.
#include "cli/ProcessSetup.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A closed standard descriptor would be given to the next file opened, and
// the results or messages would go into it (a WAD's temporary file, say).
// It is held by /dev/null opened the wrong way round instead, so that
// writing to a closed standard output still fails as it should.
void HoldClosedStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int held = ::open("/dev/null", (fd == 0 ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
    }
}

} // namespace

std::vector<std::string> PrepareProcess(int argc, char** argv) {
    HoldClosedStandardDescriptors();
    return {argv, argv + argc};
}

bool StandardErrorIsTerminal() { return ::isatty(2) == 1; }
