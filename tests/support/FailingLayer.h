#pragma once
// A file layer that fails on demand, for the tests of saving and of the
// atomic writer.
#include "wad/AtomicFile.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The calls of a FileLayer that a test can make fail.
enum class LayerCall { ResolveLinks, Stat, CreateTemp, SetAttributes, Write, Flush, Close, Rename, SyncFolder };

// Fails the `nth` call (from 1) of one kind with `error`; everything else
// goes to the real file system. Records the size of every Write.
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
        return ForwardingFileLayer::Write(fd, d, n);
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

    std::string TempPath;
    std::vector<std::size_t> WriteSizes;

private:
    bool Hit(LayerCall call) {
        if (call != call_ || ++seen_ != nth_) return false;
        errno = error_;
        return true;
    }

    LayerCall call_;
    int nth_;
    int error_;
    int seen_ = 0;
};
