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
    // Creates a new, exclusive temporary file next to `target`; fills `tempPath`.
    virtual int CreateTemp(const std::string& target, std::string& tempPath) = 0;
    virtual ssize_t Write(int fd, const void* data, std::size_t size) = 0;
    virtual int Flush(int fd) = 0; // to disk
    virtual int Close(int fd) = 0;
    virtual int Rename(const std::string& from, const std::string& to) = 0;
    virtual int Unlink(const std::string& path) = 0;
};

// The real file system.
FileLayer& SystemFileLayer();

enum class AtomicFileStage { Create, Write, Commit };

class AtomicFileWriter final : public ByteSink {
public:
    // Builds the user's message for a failure at `stage`; `reason` is the system's text.
    using Describe = std::function<std::string(AtomicFileStage stage, const std::string& target,
                                               const std::string& reason)>;

    // Default messages: "<target>: cannot save: <reason>".
    explicit AtomicFileWriter(const std::string& target, FileLayer& layer = SystemFileLayer(),
                              Describe describe = {});
    ~AtomicFileWriter() override; // removes the temporary file unless committed
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Buffered; large blocks go straight through.
    void Write(const void* data, std::size_t size) override;
    // Flushes, syncs and renames over the target. After this the writer is done.
    void Commit();
};
