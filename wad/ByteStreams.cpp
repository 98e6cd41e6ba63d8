#include "ByteSink.h"
#include "ByteSource.h"
#include "PellomarError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void MemorySource::Read(void* dest, std::size_t size) {
    if (size > bytes_.size() - pos_) throw PellomarError("read past the end of the data");
    if (size != 0) std::memcpy(dest, bytes_.data() + pos_, size);
    pos_ += size;
}

void MemorySink::Write(const void* data, std::size_t size) {
    const auto* b = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), b, b + size);
}

FileSource::FileSource(const std::string& path) : path_(path) {
    // Without blocking: opening a FIFO that has no writer would wait for one.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) throw PellomarError(path + ": cannot open: " + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        const int e = errno;
        ::close(fd_);
        throw PellomarError(path + ": cannot open: " + std::strerror(e));
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd_);
        throw PellomarError(path + ": cannot open: " + std::strerror(EISDIR));
    }
    // A pipe, a device or a socket has no size to check the counts against,
    // and reading it may block or never end.
    if (!S_ISREG(st.st_mode)) {
        ::close(fd_);
        throw PellomarError(path + ": not a regular file");
    }
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    size_ = static_cast<std::uint64_t>(st.st_size);
}

FileSource::~FileSource() {
    if (fd_ >= 0) ::close(fd_);
}

void FileSource::Read(void* dest, std::size_t size) {
    auto* out = static_cast<std::uint8_t*>(dest);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd_, out + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw PellomarError(path_ + ": cannot read: " + std::strerror(errno));
        }
        if (n == 0) throw PellomarError(path_ + ": file ends early: it changed while it was read");
        done += static_cast<std::size_t>(n);
    }
    pos_ += size;
}
