#pragma once
// The one failing file layer of the tests, and the one table of failed
// writes that every writer through a file layer is held to: each call of the
// atomic writer failed in turn, as the system would fail it.
#include "wad/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// The calls of a FileLayer that a test can make fail.
enum class LayerCall { ResolveLinks, Stat, CreateTemp, SetAttributes, Write, Flush, Close, Rename, SyncFolder };

inline const char* LayerCallName(LayerCall call) {
    switch (call) {
    case LayerCall::ResolveLinks: return "ResolveLinks";
    case LayerCall::Stat: return "Stat";
    case LayerCall::CreateTemp: return "CreateTemp";
    case LayerCall::SetAttributes: return "SetAttributes";
    case LayerCall::Write: return "Write";
    case LayerCall::Flush: return "Flush";
    case LayerCall::Close: return "Close";
    case LayerCall::Rename: return "Rename";
    case LayerCall::SyncFolder: return "SyncFolder";
    }
    return "?";
}

// Fails the `nth` call (from 1) of one kind with `error`; everything else
// goes to the real file system. Records the size of every Write; with a
// WriteCap every write moves at most that many bytes, as writes may.
class FailingLayer final : public ForwardingFileLayer {
public:
    FailingLayer(LayerCall call, int nth, int error) : call_(call), nth_(nth), error_(error) {}
    FailingLayer() : FailingLayer(LayerCall::Write, 0, 0) {} // fails nothing

    int ResolveLinks(const std::string& p, std::string& r) override {
        return Hit(LayerCall::ResolveLinks) ? -1 : ForwardingFileLayer::ResolveLinks(p, r);
    }
    int Stat(const std::string& p, FileStatus& s) override {
        return Hit(LayerCall::Stat) ? -1 : ForwardingFileLayer::Stat(p, s);
    }
    int CreateTemp(const std::string& t, std::string& tp) override {
        if (Hit(LayerCall::CreateTemp)) return -1;
        const int fd = ForwardingFileLayer::CreateTemp(t, tp);
        TempPath = tp;
        return fd;
    }
    int SetAttributes(int fd, std::uint32_t a) override {
        return Hit(LayerCall::SetAttributes) ? -1 : ForwardingFileLayer::SetAttributes(fd, a);
    }
    std::ptrdiff_t Write(int fd, const void* d, std::size_t n) override {
        if (Hit(LayerCall::Write)) return -1;
        WriteSizes.push_back(n);
        return ForwardingFileLayer::Write(fd, d, std::min(n, WriteCap));
    }
    int Flush(int fd) override { return Hit(LayerCall::Flush) ? -1 : ForwardingFileLayer::Flush(fd); }
    int Close(int fd) override {
        // A failed close still releases the descriptor, as on Linux.
        const int result = ForwardingFileLayer::Close(fd);
        return Hit(LayerCall::Close) ? -1 : result;
    }
    int Rename(const std::string& f, const std::string& t) override {
        return Hit(LayerCall::Rename) ? -1 : ForwardingFileLayer::Rename(f, t);
    }
    int SyncFolder(const std::string& f) override {
        return Hit(LayerCall::SyncFolder) ? -1 : ForwardingFileLayer::SyncFolder(f);
    }

    // Whether the failure has happened.
    bool Fired() const { return fired_; }

    std::string TempPath;
    std::vector<std::size_t> WriteSizes;
    std::size_t WriteCap = std::numeric_limits<std::size_t>::max();

private:
    bool Hit(LayerCall call) {
        if (call != call_ || ++seen_ != nth_) return false;
        fired_ = true;
        errno = error_;
        return true;
    }

    LayerCall call_;
    int nth_;
    int error_;
    int seen_ = 0;
    bool fired_ = false;
};

// A failed call of a write through the atomic writer, and the stage of the
// writer it belongs to (which decides the writer's message).
struct WriteFailure {
    LayerCall Call;
    int Nth;
    int Error;
    AtomicFileStage Stage;
};

// Every call a write makes, failed in turn with an error the system gives for
// it. The second and third writes happen only for a payload of more than
// twice AtomicFileWriter::kBufferSize.
inline const std::vector<WriteFailure>& WriteFailures() {
    static const std::vector<WriteFailure> failures = {
        {LayerCall::ResolveLinks, 1, ELOOP, AtomicFileStage::Create},
        {LayerCall::Stat, 1, EIO, AtomicFileStage::Create},
        // A read-only folder, shown through the layer: root would ignore the mode bits.
        {LayerCall::CreateTemp, 1, EACCES, AtomicFileStage::Create},
        {LayerCall::SetAttributes, 1, EPERM, AtomicFileStage::Create},
        {LayerCall::Write, 1, ENOSPC, AtomicFileStage::Write},
        {LayerCall::Write, 2, ENOSPC, AtomicFileStage::Write},
        {LayerCall::Write, 3, EIO, AtomicFileStage::Write},
        {LayerCall::Flush, 1, EIO, AtomicFileStage::Commit},
        {LayerCall::Close, 1, EIO, AtomicFileStage::Commit},
        {LayerCall::Rename, 1, EXDEV, AtomicFileStage::Commit},
    };
    return failures;
}
