#pragma once
// Writing a file so that the target ends up either exactly as it was or
// exactly the new bytes: the bytes go to a temporary file in the target's
// folder, which is flushed to disk and then renamed over the target.
#include "ByteSink.h"
#include "FileLayer.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

enum class AtomicFileStage { Create, Write, Commit };

class AtomicFileWriter final : public ByteSink {
public:
    // Builds the user's message for a failure at `stage`; `reason` is the system's text.
    using Describe = std::function<std::string(AtomicFileStage stage, const std::string& target,
                                               const std::string& reason)>;

    // Creates the temporary file at once (stage Create). An existing target
    // that the user may not write is refused, as cp refuses it: "<target>:
    // is write-protected". Leftovers of earlier saves of the same target,
    // which a killed process could not remove and which are older than a
    // minute, are removed. Default messages: "<target>: cannot save: <reason>".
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
