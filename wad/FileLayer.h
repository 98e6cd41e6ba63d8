#pragma once
// The file-system calls that saving makes, behind an interface so that a test
// can make any one of them fail. The real layer has a POSIX form (posix/) and
// a Windows form (windows/); code outside those folders stays portable.
//
// Paths are UTF-8 on every system. Each call returns 0 (CreateTemp: a
// descriptor) on success, or -1 with errno set to say why it failed.
#include <cstddef>
#include <cstdint>
#include <string>

enum class FileKind { Regular, Folder, Other };

// What saving over an existing file needs to know about it.
struct FileStatus {
    FileKind kind = FileKind::Regular;
    // What the new file takes over from the one it replaces: the permission
    // bits on POSIX, the file attributes (hidden, archive, ...) on Windows.
    std::uint32_t attributes = 0;
    // Whether the user may write the file itself. A save replaces the file
    // through its folder, so it checks this first: as cp does, it does not
    // replace a file its user could not have written.
    bool writable = true;
};

class FileLayer {
public:
    virtual ~FileLayer() = default;
    // Follows `path` through symbolic links to the file that would be written;
    // a path that is no link (or does not exist yet) resolves to itself. It
    // stops at a link of the system's process folder (/proc/self/fd/1, where
    // /dev/stdout leads): that names an open descriptor, not a file to replace.
    virtual int ResolveLinks(const std::string& path, std::string& resolved) = 0;
    // Fills `status` for an existing file; -1 with ENOENT when there is none.
    virtual int Stat(const std::string& path, FileStatus& status) = 0;
    // Creates a new, exclusive temporary file next to `target` with the
    // system's default permissions; fills `tempPath` and returns the descriptor.
    virtual int CreateTemp(const std::string& target, std::string& tempPath) = 0;
    // Opens an existing file that is written in place (a device, a pipe, a
    // terminal, a descriptor named by path), at its end when `append`.
    virtual int OpenForWriting(const std::string& path, bool append) = 0;
    // Gives an open file the attributes Stat found on the file it replaces.
    virtual int SetAttributes(int fd, std::uint32_t attributes) = 0;
    // Writes up to `size` bytes; returns how many, or -1.
    virtual std::ptrdiff_t Write(int fd, const void* data, std::size_t size) = 0;
    virtual int Flush(int fd) = 0; // to disk
    virtual int Close(int fd) = 0;
    // Replaces `to` (if it exists) by `from` in one step.
    virtual int Rename(const std::string& from, const std::string& to) = 0;
    virtual int Unlink(const std::string& path) = 0;
    // Flushes a folder's entries to disk, so that a rename in it survives a
    // crash. Where the rename itself is written through, there is nothing to do.
    virtual int SyncFolder(const std::string& folder) = 0;
};

// The real file system.
FileLayer& SystemFileLayer();

// Passes every call on to another layer; a test layer derives from it and
// overrides only the calls it makes fail.
class ForwardingFileLayer : public FileLayer {
public:
    explicit ForwardingFileLayer(FileLayer& next = SystemFileLayer()) : next_(next) {}
    int ResolveLinks(const std::string& path, std::string& resolved) override { return next_.ResolveLinks(path, resolved); }
    int Stat(const std::string& path, FileStatus& status) override { return next_.Stat(path, status); }
    int CreateTemp(const std::string& target, std::string& tempPath) override { return next_.CreateTemp(target, tempPath); }
    int OpenForWriting(const std::string& path, bool append) override { return next_.OpenForWriting(path, append); }
    int SetAttributes(int fd, std::uint32_t attributes) override { return next_.SetAttributes(fd, attributes); }
    std::ptrdiff_t Write(int fd, const void* data, std::size_t size) override { return next_.Write(fd, data, size); }
    int Flush(int fd) override { return next_.Flush(fd); }
    int Close(int fd) override { return next_.Close(fd); }
    int Rename(const std::string& from, const std::string& to) override { return next_.Rename(from, to); }
    int Unlink(const std::string& path) override { return next_.Unlink(path); }
    int SyncFolder(const std::string& folder) override { return next_.SyncFolder(folder); }

private:
    FileLayer& next_;
};
