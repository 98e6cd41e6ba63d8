/*
 * Moves bytes between callers and memory or an open file. Reads deliver the full count or throw,
 * and each source's position advances only after a full read, which keeps Remaining() from
 * wrapping below zero.
 */
#include "ByteSink.h"
#include "ByteSource.h"
#include "PellomarError.h"

#include "SystemFiles.h"

#include <cerrno>
#include <cstring>

void MemorySource::Read(void* dest, std::size_t size) {
    // Subtracting avoids the overflow that pos_ + size could have: with 10 bytes and pos_ at 8, a
    // read of 3 exceeds the 2 left and throws.
    if (size > bytes_.size() - pos_) throw PellomarError("read past the end of the data");
    if (size != 0) std::memcpy(dest, bytes_.data() + pos_, size);
    pos_ += size;
}

void MemorySink::Write(const void* data, std::size_t size) {
    const auto* b = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), b, b + size);
}

FileSource::FileSource(const std::string& path) {
    fd_ = OpenForReading(path);
    if (fd_ < 0) throw PellomarError(std::strerror(errno));
    FileKind kind = FileKind::Regular;
    if (StatOpenFile(fd_, kind, size_) != 0) {
        // Saved first, because closing may overwrite errno. The destructor does not run when the
        // constructor throws, so each failure path closes the descriptor itself.
        const int e = errno;
        CloseFile(fd_);
        throw PellomarError(std::strerror(e));
    }
    if (kind == FileKind::Folder) {
        CloseFile(fd_);
        throw PellomarError(std::strerror(EISDIR));
    }
    // A pipe, a device or a socket has no size to check the counts against,
    // and reading it may block or never end.
    if (kind != FileKind::Regular) {
        CloseFile(fd_);
        throw PellomarError("not a regular file");
    }
}

FileSource::~FileSource() {
    if (fd_ >= 0) CloseFile(fd_);
}

void FileSource::Read(void* dest, std::size_t size) {
    auto* out = static_cast<std::uint8_t*>(dest);
    std::size_t done = 0;
    while (done < size) {
        // One call may return fewer bytes than asked, so the loop continues from what has arrived.
        const std::ptrdiff_t n = ReadSome(fd_, out + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw PellomarError(std::strerror(errno));
        }
        if (n == 0) throw PellomarError("file ends early: it changed while it was read");
        done += static_cast<std::size_t>(n);
    }
    pos_ += size;
}
