#include "AtomicFile.h"

#include "PellomarError.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder part of a path, with its trailing slash; empty for a bare name.
std::string FolderPrefix(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FolderOf(const std::string& path) {
    const std::string prefix = FolderPrefix(path);
    if (prefix.empty()) return ".";
    return prefix.size() == 1 ? prefix : prefix.substr(0, prefix.size() - 1);
}

std::string RandomTag() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::string tag(8, ' ');
    for (char& c : tag) c = kLetters[generator() % (sizeof kLetters - 1)];
    return tag;
}

class PosixFileLayer final : public FileLayer {
public:
    int ResolveLinks(const std::string& path, std::string& resolved) override {
        std::string current = path;
        for (int hop = 0; hop < 40; ++hop) {
            struct stat st {};
            if (::lstat(current.c_str(), &st) != 0) {
                if (errno != ENOENT) return -1;
                break; // a new file, or a link to one that does not exist yet
            }
            if (!S_ISLNK(st.st_mode)) break;
            char link[PATH_MAX];
            const ssize_t n = ::readlink(current.c_str(), link, sizeof link);
            if (n < 0) return -1;
            if (static_cast<std::size_t>(n) == sizeof link) {
                errno = ENAMETOOLONG;
                return -1;
            }
            const std::string next(link, static_cast<std::size_t>(n));
            current = next.starts_with('/') ? next : FolderPrefix(current) + next;
            if (hop == 39) {
                errno = ELOOP;
                return -1;
            }
        }
        resolved = current;
        return 0;
    }

    int StatMode(const std::string& path, mode_t& mode) override {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) return -1;
        mode = st.st_mode;
        return 0;
    }

    int CreateTemp(const std::string& target, std::string& tempPath) override {
        // Hidden, and named after the target so that a leftover after a crash
        // tells what it was. The name is cut so that it stays a valid file name.
        std::string base = target.substr(FolderPrefix(target).size()).substr(0, 200);
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string candidate = FolderPrefix(target) + "." + base + "." + RandomTag() + ".tmp";
            const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                tempPath = std::move(candidate);
                return fd;
            }
            if (errno != EEXIST) return -1;
        }
        return -1; // errno is EEXIST
    }

    int SetMode(int fd, mode_t mode) override { return ::fchmod(fd, mode); }

    ssize_t Write(int fd, const void* data, std::size_t size) override { return ::write(fd, data, size); }

    int Flush(int fd) override { return ::fsync(fd); }

    int Close(int fd) override { return ::close(fd); }

    int Rename(const std::string& from, const std::string& to) override {
        return ::rename(from.c_str(), to.c_str());
    }

    int Unlink(const std::string& path) override { return ::unlink(path.c_str()); }

    int SyncFolder(const std::string& folder) override {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return -1;
        const int result = ::fsync(fd);
        const int error = errno;
        ::close(fd);
        errno = error;
        return result;
    }
};

} // namespace

FileLayer& SystemFileLayer() {
    static PosixFileLayer layer;
    return layer;
}

AtomicFileWriter::AtomicFileWriter(const std::string& target, FileLayer& layer, Describe describe)
    : target_(target), layer_(layer), describe_(std::move(describe)) {
    try {
        buffer_.reserve(kBufferSize);
    } catch (const std::bad_alloc&) {
        Fail(AtomicFileStage::Create, "Out of memory");
    }
    if (layer_.ResolveLinks(target_, resolved_) != 0) FailErrno(AtomicFileStage::Create, errno);
    mode_t mode = 0;
    const bool exists = layer_.StatMode(resolved_, mode) == 0;
    if (!exists && errno != ENOENT) FailErrno(AtomicFileStage::Create, errno);
    if (exists && S_ISDIR(mode)) FailErrno(AtomicFileStage::Create, EISDIR);
    // Renaming over a device or a pipe would replace it, not write to it.
    if (exists && !S_ISREG(mode)) Fail(AtomicFileStage::Create, "not a regular file");
    fd_ = layer_.CreateTemp(resolved_, tempPath_);
    if (fd_ < 0) FailErrno(AtomicFileStage::Create, errno);
    if (exists && layer_.SetMode(fd_, mode & 07777) != 0) FailErrno(AtomicFileStage::Create, errno);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (!done_) Discard();
}

void AtomicFileWriter::Write(const void* data, std::size_t size) {
    if (done_) Fail(AtomicFileStage::Write, "the file is already closed");
    if (size >= kBufferSize) {
        FlushBuffer();
        WriteThrough(data, size);
        return;
    }
    if (buffer_.size() + size > kBufferSize) FlushBuffer();
    const auto* bytes = static_cast<const unsigned char*>(data);
    buffer_.insert(buffer_.end(), bytes, bytes + size);
}

void AtomicFileWriter::Commit() {
    if (done_) Fail(AtomicFileStage::Commit, "the file is already closed");
    FlushBuffer();
    if (layer_.Flush(fd_) != 0) FailErrno(AtomicFileStage::Commit, errno);
    const int fd = fd_;
    fd_ = -1;
    if (layer_.Close(fd) != 0) FailErrno(AtomicFileStage::Commit, errno);
    if (layer_.Rename(tempPath_, resolved_) != 0) FailErrno(AtomicFileStage::Commit, errno);
    tempPath_.clear();
    done_ = true;
    // The new bytes are in place; only the durability of the rename is left.
    // Some file systems cannot flush a folder (EINVAL); that is no failure.
    if (layer_.SyncFolder(FolderOf(resolved_)) != 0 && errno != EINVAL)
        Fail(AtomicFileStage::Commit,
             std::string("the new file is in place, but its folder could not be flushed to disk: ") +
                 std::strerror(errno));
}

void AtomicFileWriter::WriteThrough(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const ssize_t n = layer_.Write(fd_, bytes, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            FailErrno(AtomicFileStage::Write, errno);
        }
        if (n == 0) Fail(AtomicFileStage::Write, "no bytes could be written");
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
}

void AtomicFileWriter::FlushBuffer() {
    if (buffer_.empty()) return;
    WriteThrough(buffer_.data(), buffer_.size());
    buffer_.clear();
}

void AtomicFileWriter::FailErrno(AtomicFileStage stage, int error) { Fail(stage, std::strerror(error)); }

void AtomicFileWriter::Fail(AtomicFileStage stage, const std::string& reason) {
    Discard();
    done_ = true;
    throw PellomarError(describe_ ? describe_(stage, target_, reason) : target_ + ": cannot save: " + reason);
}

void AtomicFileWriter::Discard() noexcept {
    if (fd_ >= 0) layer_.Close(fd_);
    fd_ = -1;
    if (!tempPath_.empty()) layer_.Unlink(tempPath_);
    tempPath_.clear();
}
