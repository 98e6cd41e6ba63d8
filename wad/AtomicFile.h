#pragma once
// Writing a file so that the target ends up either exactly as it was or
// exactly the new bytes: the bytes go to a temporary file in the target's
// folder, which is flushed to disk and then renamed over the target.
#include "ByteSink.h"

#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// The file-system calls such a write makes, behind an interface so that a
// test can make any one of them fail. Each returns what the POSIX call
// returns and leaves errno set on failure.
class FileLayer {
public:
    virtual ~FileLayer() = default;
    // Follows `path` through symbolic links to the file that would be written;
    // a path that is no link (or does not exist yet) resolves to itself.
    virtual int ResolveLinks(const std::string& path, std::string& resolved) = 0;
    // The mode (type and permission bits) of an existing file; -1 with ENOENT when there is none.
    virtual int StatMode(const std::string& path, mode_t& mode) = 0;
    // 0 when the user may write the existing file `path`; -1 with errno (EACCES) otherwise.
    virtual int CheckWritable(const std::string& path) = 0;
    // Creates a new, exclusive temporary file next to `target` with mode 0666
    // less the umask; fills `tempPath` and returns the descriptor.
    virtual int CreateTemp(const std::string& target, std::string& tempPath) = 0;
    virtual int SetMode(int fd, mode_t mode) = 0;
    virtual ssize_t Write(int fd, const void* data, std::size_t size) = 0;
    virtual int Flush(int fd) = 0; // to disk
    virtual int Close(int fd) = 0;
    virtual int Rename(const std::string& from, const std::string& to) = 0;
    virtual int Unlink(const std::string& path) = 0;
    // Flushes a folder's entries to disk, so that a rename in it survives a crash.
    virtual int SyncFolder(const std::string& folder) = 0;
};

// The real file system.
FileLayer& SystemFileLayer();

// Whether `name` (no folder) is the name of a temporary file that a save of
// the file named `targetName` creates.
bool IsTempFileNameOf(const std::string& name, const std::string& targetName);

// Passes every call on to another layer; a test layer derives from it and
// overrides only the calls it makes fail.
class ForwardingFileLayer : public FileLayer {
public:
    explicit ForwardingFileLayer(FileLayer& next = SystemFileLayer()) : next_(next) {}
    int ResolveLinks(const std::string& path, std::string& resolved) override { return next_.ResolveLinks(path, resolved); }
    int StatMode(const std::string& path, mode_t& mode) override { return next_.StatMode(path, mode); }
    int CheckWritable(const std::string& path) override { return next_.CheckWritable(path); }
    int CreateTemp(const std::string& target, std::string& tempPath) override { return next_.CreateTemp(target, tempPath); }
    int SetMode(int fd, mode_t mode) override { return next_.SetMode(fd, mode); }
    ssize_t Write(int fd, const void* data, std::size_t size) override { return next_.Write(fd, data, size); }
    int Flush(int fd) override { return next_.Flush(fd); }
    int Close(int fd) override { return next_.Close(fd); }
    int Rename(const std::string& from, const std::string& to) override { return next_.Rename(from, to); }
    int Unlink(const std::string& path) override { return next_.Unlink(path); }
    int SyncFolder(const std::string& folder) override { return next_.SyncFolder(folder); }

private:
    FileLayer& next_;
};

enum class AtomicFileStage { Create, Write, Commit };

class AtomicFileWriter final : public ByteSink {
public:
    // Builds the user's message for a failure at `stage`; `reason` is the system's text.
    using Describe = std::function<std::string(AtomicFileStage stage, const std::string& target,
                                               const std::string& reason)>;

    // Creates the temporary file at once (stage Create). An existing target
    // that the user may not write is refused, as cp refuses it: "<target>:
    // is write-protected". Leftovers of earlier saves of the same target that
    // a killed process could not remove and that are older than a minute are
    // removed. Default messages: "<target>: cannot save: <reason>".
    explicit AtomicFileWriter(const std::string& target, FileLayer& layer = SystemFileLayer(),
                              Describe describe = {});
    ~AtomicFileWriter() override; // removes the temporary file unless committed
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Buffered; large blocks go straight through. On failure the temporary
    // file is removed at once and every later call fails.
    void Write(const void* data, std::size_t size) override;
    // Flushes, syncs and renames over the target. After this the writer is done.
    void Commit();

    // Blocks at least this long bypass the buffer.
    static constexpr std::size_t kBufferSize = 1 << 20;

private:
    void WriteThrough(const void* data, std::size_t size);
    void FlushBuffer();
    [[noreturn]] void Fail(AtomicFileStage stage, const std::string& reason);
    [[noreturn]] void FailErrno(AtomicFileStage stage, int error);
    void Discard() noexcept;

    std::string target_;   // as the caller named it, for messages
    std::string resolved_; // the file that gets the bytes (a link's target)
    std::string tempPath_;
    FileLayer& layer_;
    Describe describe_;
    std::vector<unsigned char> buffer_;
    int fd_ = -1;
    int watchSlot_ = -1; // the temporary file, removed by a terminating signal
    bool done_ = false;
};
