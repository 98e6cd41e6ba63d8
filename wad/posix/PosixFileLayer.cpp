// The file layer on POSIX systems: links resolved by hand, the permission
// bits carried over with fchmod, fsync on the file and on its folder.
#include "wad/FileLayer.h"
#include "wad/FilePaths.h"
#include "wad/TempNames.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class PosixFileLayer final : public FileLayer {
public:
    // Follows one link per pass until lstat finds something that is not a link, or nothing at all.
    // The name of a missing file is a valid result, so a save can create it.
    int ResolveLinks(const std::string& path, std::string& resolved) override {
        std::string current = path;
        for (int hop = 0; hop < 40; ++hop) {
            struct stat st {};
            if (::lstat(current.c_str(), &st) != 0) {
                if (errno != ENOENT) return -1;
                break; // a new file, or a link to one that does not exist yet
            }
            // A path that IsDescriptorPath accepts is kept as it stands, even when it is a link.
            if (!S_ISLNK(st.st_mode) || IsDescriptorPath(current)) break;
            char link[PATH_MAX];
            const ssize_t n = ::readlink(current.c_str(), link, sizeof link);
            if (n < 0) return -1;
            // readlink cuts a long target short without an error, so a completely filled buffer
            // may hold only part of it and is refused.
            if (static_cast<std::size_t>(n) == sizeof link) {
                errno = ENAMETOOLONG;
                return -1;
            }
            const std::string next(link, static_cast<std::size_t>(n));
            // A relative target counts from the folder of the link, not from the working
            // directory: /a/b pointing to c becomes /a/c.
            current = next.starts_with('/') ? next : FolderPrefix(current) + next;
            // Hop 39 is the fortieth link followed. Failing here keeps a cycle from leaving the
            // loop with a link as its result.
            if (hop == 39) {
                errno = ELOOP;
                return -1;
            }
        }
        resolved = current;
        return 0;
    }

    int Stat(const std::string& path, FileStatus& status) override {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) return -1;
        status.kind = S_ISREG(st.st_mode)   ? FileKind::Regular
                      : S_ISDIR(st.st_mode) ? FileKind::Folder
                                            : FileKind::Other;
        // Keeps the permission, setuid, setgid and sticky bits and drops the file type, which
        // fchmod does not take.
        status.attributes = st.st_mode & 07777;
        // Only a refusal counts; any other trouble shows when the file is replaced.
        status.writable = ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 ||
                          (errno != EACCES && errno != EPERM);
        return 0;
    }

    int CreateTemp(const std::string& target, std::string& tempPath) override {
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string candidate = TempPathFor(target);
            // O_EXCL makes open fail on a name that exists, even as a dangling link, so no other
            // file is ever opened here. The umask still narrows 0666.
            const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                tempPath = std::move(candidate);
                return fd;
            }
            // Only a name already taken is worth another candidate; other errors would come back
            // for each one.
            if (errno != EEXIST) return -1;
        }
        return -1; // errno is EEXIST
    }

    int OpenForWriting(const std::string& path, bool append) override {
        // Without O_CREAT and O_TRUNC the path must exist and old content is not cut off. O_NOCTTY
        // keeps a terminal from becoming the controlling one.
        return ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | (append ? O_APPEND : 0));
    }

    int SetAttributes(int fd, std::uint32_t attributes) override { return ::fchmod(fd, static_cast<mode_t>(attributes)); }

    // May write fewer bytes than asked, so the caller has to go on with the rest.
    std::ptrdiff_t Write(int fd, const void* data, std::size_t size) override { return ::write(fd, data, size); }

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
        // close can overwrite errno, so the value left by fsync is put back for the caller.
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
