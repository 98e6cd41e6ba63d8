// Reading files and writing descriptors with the POSIX calls.
#include "wad/SystemFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int OpenForReading(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    // Reads of a regular file never wait anyway; the flag is for the open only.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

int StatOpenFile(int fd, FileKind& kind, std::uint64_t& size) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return -1;
    kind = S_ISREG(st.st_mode) ? FileKind::Regular : S_ISDIR(st.st_mode) ? FileKind::Folder : FileKind::Other;
    size = static_cast<std::uint64_t>(st.st_size);
    return 0;
}

std::ptrdiff_t ReadSome(int fd, void* dest, std::size_t size) { return ::read(fd, dest, size); }

std::ptrdiff_t WriteSome(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }

int CloseFile(int fd) { return ::close(fd); }
