#include "CliCommands.h"
#include "FdOutput.h"
#include "StandardStreams.h"

#include <cerrno>
#include <fcntl.h>
#include <iostream>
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

int main(int argc, char** argv) {
    HoldClosedStandardDescriptors();
    std::ios::sync_with_stdio(false);
    FdOutputBuffer standardOutput(1);
    std::ostream out(&standardOutput);
    int code = RunCli(argc, argv, out, std::cerr);
    // The close can report what the writes did not (a full disk over NFS).
    if (!standardOutput.Close() && standardOutput.Used() && code != kExitError) {
        std::cerr << kStandardOutputName << ": " << standardOutput.Failure() << '\n';
        code = kExitError;
    }
    return code;
}
