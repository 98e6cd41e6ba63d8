#include "AtomicFile.h"

#include "FilePaths.h"
#include "PellomarError.h"
#include "TempFileCleanup.h"

#include <cerrno>
#include <cstring>

namespace {

PellomarError WriteProtected() { return PellomarError("the file is write-protected"); }

} // namespace

void RequireReplaceable(const std::string& target, FileLayer& layer) {
    std::string resolved;
    if (layer.ResolveLinks(target, resolved) != 0) return; // the writer names that trouble itself
    FileStatus status;
    if (layer.Stat(resolved, status) != 0) return;
    if (status.kind == FileKind::Regular && !IsDescriptorPath(resolved) && !status.writable) throw WriteProtected();
}

AtomicFileWriter::AtomicFileWriter(const std::string& target, FileLayer& layer, AtomicFileStageWords stageWords)
    : layer_(layer), stageWords_(stageWords) {
    if (layer_.ResolveLinks(target, resolved_) != 0) FailErrno(AtomicFileStage::Create, errno);
    FileStatus status;
    const bool exists = layer_.Stat(resolved_, status) == 0;
    if (!exists && errno != ENOENT) FailErrno(AtomicFileStage::Create, errno);
    if (exists && status.kind == FileKind::Folder) FailErrno(AtomicFileStage::Create, EISDIR);
    // Renaming over a device, a pipe or a terminal would replace it, and
    // renaming over the file behind an open descriptor (/dev/stdout in
    // "... >> log.txt") would take the file from the descriptor's holder:
    // those are written in place, the descriptor's file at its end.
    const bool descriptor = IsDescriptorPath(resolved_);
    if (descriptor && !exists) FailErrno(AtomicFileStage::Create, EBADF);
    if (exists && (descriptor || status.kind != FileKind::Regular)) {
        fd_ = layer_.OpenForWriting(resolved_, descriptor && status.kind == FileKind::Regular);
        if (fd_ < 0) FailErrno(AtomicFileStage::Create, errno);
        inPlace_ = true;
        ReserveBuffer();
        return;
    }
    // The rename would replace a file the user may not write, breaking its
    // hard links and taking it from its owner.
    if (exists && !status.writable) {
        done_ = true;
        throw WriteProtected();
    }
    int createError = 0;
    {
        // A signal between the creation and the watch would leave the file.
        const TempFileCreation held;
        fd_ = layer_.CreateTemp(resolved_, tempPath_);
        if (fd_ >= 0) watchSlot_ = WatchTempFile(tempPath_);
        else createError = errno;
    }
    if (fd_ < 0) FailErrno(AtomicFileStage::Create, createError);
    RemoveStaleTempFiles(resolved_);
    if (exists && layer_.SetAttributes(fd_, status.attributes) != 0) FailErrno(AtomicFileStage::Create, errno);
    ReserveBuffer();
}

void AtomicFileWriter::ReserveBuffer() {
    // The file could be created; what may be short is memory to write it
    // with. No destructor runs for a constructor that throws, so the
    // temporary file goes here; the caller's entry point names the failure.
    try {
        buffer_.reserve(kBufferSize);
    } catch (...) {
        Discard();
        done_ = true;
        throw;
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
    if (inPlace_) {
        // A pipe or a terminal has no disk to flush to; the close reports
        // what the writes could not.
        const int fd = fd_;
        fd_ = -1;
        done_ = true;
        if (layer_.Close(fd) != 0) Fail(AtomicFileStage::Write, std::strerror(errno));
        return;
    }
    if (layer_.Flush(fd_) != 0) FailErrno(AtomicFileStage::Commit, errno);
    const int fd = fd_;
    fd_ = -1;
    if (layer_.Close(fd) != 0) FailErrno(AtomicFileStage::Commit, errno);
    if (layer_.Rename(tempPath_, resolved_) != 0) FailErrno(AtomicFileStage::Commit, errno);
    tempPath_.clear();
    UnwatchTempFile(watchSlot_); // only now: a signal before the rename still removes the file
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
        const std::ptrdiff_t n = layer_.Write(fd_, bytes, size);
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
    if (stageWords_ == AtomicFileStageWords::Named && stage == AtomicFileStage::Create)
        throw PellomarError("cannot create the file: " + reason);
    if (stageWords_ == AtomicFileStageWords::Named && stage == AtomicFileStage::Write)
        throw PellomarError("cannot write the file: " + reason);
    throw PellomarError(reason);
}

void AtomicFileWriter::Discard() noexcept {
    if (fd_ >= 0) layer_.Close(fd_);
    fd_ = -1;
    if (!tempPath_.empty()) layer_.Unlink(tempPath_);
    tempPath_.clear();
    UnwatchTempFile(watchSlot_);
    watchSlot_ = -1;
}
