#include "AtomicFile.h"

#include "PellomarError.h"
#include "TempFileCleanup.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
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

constexpr char kTagLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kTagLength = 8;
constexpr std::size_t kBaseLength = 200;

std::string RandomTag() {
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::string tag(kTagLength, ' ');
    for (char& c : tag) c = kTagLetters[generator() % (sizeof kTagLetters - 1)];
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
        std::string base = target.substr(FolderPrefix(target).size()).substr(0, kBaseLength);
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

    int CheckWritable(const std::string& path) override { return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS); }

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

// Removes the leftovers of earlier saves of `target` that were killed before
// they could clean up. A minute is far longer than a live save goes without
// writing to its file, so a running save of the same target keeps its file.
// Best effort: whatever cannot be listed or removed stays.
void RemoveStaleTempFiles(const std::string& target) noexcept {
    namespace fs = std::filesystem;
    try {
        const std::string targetName = target.substr(FolderPrefix(target).size());
        const auto oldest = fs::file_time_type::clock::now() - std::chrono::minutes(1);
        std::error_code ec;
        for (fs::directory_iterator it(FolderOf(target), ec), end; !ec && it != end; it.increment(ec)) {
            if (!IsTempFileNameOf(it->path().filename().string(), targetName)) continue;
            std::error_code statError;
            if (!it->is_regular_file(statError) || statError) continue;
            const auto written = it->last_write_time(statError);
            if (!statError && written < oldest) fs::remove(it->path(), statError);
        }
    } catch (...) {
    }
}

} // namespace

FileLayer& SystemFileLayer() {
    static PosixFileLayer layer;
    return layer;
}

bool IsTempFileNameOf(const std::string& name, const std::string& targetName) {
    const std::string base = "." + targetName.substr(0, kBaseLength) + ".";
    const std::string suffix = ".tmp";
    if (name.size() != base.size() + kTagLength + suffix.size()) return false;
    if (!name.starts_with(base) || !name.ends_with(suffix)) return false;
    for (std::size_t i = base.size(); i < base.size() + kTagLength; ++i)
        if (std::strchr(kTagLetters, name[i]) == nullptr || name[i] == '\0') return false;
    return true;
}

AtomicFileWriter::AtomicFileWriter(const std::string& target, FileLayer& layer, Describe describe)
    : target_(target), layer_(layer), describe_(std::move(describe)) {
    if (layer_.ResolveLinks(target_, resolved_) != 0) FailErrno(AtomicFileStage::Create, errno);
    mode_t mode = 0;
    const bool exists = layer_.StatMode(resolved_, mode) == 0;
    if (!exists && errno != ENOENT) FailErrno(AtomicFileStage::Create, errno);
    if (exists && S_ISDIR(mode)) FailErrno(AtomicFileStage::Create, EISDIR);
    // Renaming over a device or a pipe would replace it, not write to it.
    if (exists && !S_ISREG(mode)) Fail(AtomicFileStage::Create, "not a regular file");
    // The rename would replace a file the user may not write, breaking its
    // hard links and taking it from its owner.
    if (exists && layer_.CheckWritable(resolved_) != 0 && (errno == EACCES || errno == EPERM)) {
        done_ = true;
        throw PellomarError(target_ + ": is write-protected");
    }
    fd_ = layer_.CreateTemp(resolved_, tempPath_);
    if (fd_ < 0) FailErrno(AtomicFileStage::Create, errno);
    watchSlot_ = WatchTempFile(tempPath_);
    RemoveStaleTempFiles(resolved_);
    if (exists && layer_.SetMode(fd_, mode & 07777) != 0) FailErrno(AtomicFileStage::Create, errno);
    // The file could be created; what is short is memory to write it with.
    try {
        buffer_.reserve(kBufferSize);
    } catch (const std::bad_alloc&) {
        Fail(AtomicFileStage::Write, "Out of memory");
    }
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
    UnwatchTempFile(watchSlot_);
    watchSlot_ = -1;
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
    UnwatchTempFile(watchSlot_);
    watchSlot_ = -1;
}
