#pragma once
// Writing a file so that the target ends up either exactly as it was or
// exactly the new bytes: the bytes go to a temporary file in the target's
// folder, which is flushed to disk and then renamed over the target.
// What is no file to replace (a device such as /dev/null, a pipe, a
// terminal, or a path that names an open descriptor such as /dev/stdout) is
// written in place instead, with no temporary file.
#include "ByteSink.h"
#include "FileLayer.h"

#include <cstddef>
#include <string>
#include <vector>

enum class AtomicFileStage { Create, Write, Commit };

// Throws PellomarError("the file is write-protected") when `target` (its
// links resolved) is an existing regular file the user may not write: what
// AtomicFileWriter refuses, asked before anything is made, so that a face
// refuses it before asking whether to replace the file.
void RequireReplaceable(const std::string& target, FileLayer& layer = SystemFileLayer());

// Whether a failure's reason says at which stage the file failed: "cannot
// create the file: Permission denied", "cannot write the file: No space left
// on device" (a failed commit gives the system's reason alone either way).
enum class AtomicFileStageWords { Omitted, Named };

class AtomicFileWriter final : public ByteSink {
public:
    // Creates the temporary file at once (stage Create). An existing target
    // that the user may not write is refused, as cp refuses it: "the file is
    // write-protected". Leftovers of earlier saves of the same target, which
    // a killed process could not remove and which are older than a minute,
    // are removed. Every failure throws PellomarError with the reason only
    // (the system's text, "Permission denied"); the caller names the file.
    explicit AtomicFileWriter(const std::string& target, FileLayer& layer = SystemFileLayer(),
                              AtomicFileStageWords stageWords = AtomicFileStageWords::Omitted);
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
    void ReserveBuffer();
    void WriteThrough(const void* data, std::size_t size);
    void FlushBuffer();
    [[noreturn]] void Fail(AtomicFileStage stage, const std::string& reason);
    [[noreturn]] void FailErrno(AtomicFileStage stage, int error);
    void Discard() noexcept;

    std::string resolved_; // the file that gets the bytes (a link's target)
    std::string tempPath_;
    FileLayer& layer_;
    AtomicFileStageWords stageWords_;
    std::vector<unsigned char> buffer_;
    int fd_ = -1;
    int watchSlot_ = -1; // the temporary file, removed by a terminating signal
    bool inPlace_ = false; // a device, a pipe, a terminal or a descriptor's file: written directly
    bool done_ = false;
};
