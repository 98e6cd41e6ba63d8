#include "OutlineText.h"

#include "OutlineStore.h"
#include "wad/AtomicFile.h"
#include "wad/ByteSink.h"
#include "wad/PellomarError.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace {

// Small enough to be taken from the allocator's pools rather than mapped
// afresh for every dump (which, under AddressSanitizer, is most of the cost
// of dumping a small outline); a file's writer gathers the blocks into
// larger writes of its own.
constexpr std::size_t kDumpBufferSize = std::size_t{64} << 10;

// Collects the lines in one block and hands the sink whole blocks, so that
// writing costs one call per 64 KiB, not one per line.
class DumpBuffer {
public:
    explicit DumpBuffer(ByteSink& sink) : sink_(sink), bytes_(new char[kDumpBufferSize]) {}

    void Add(std::string_view text) {
        while (!text.empty()) {
            const std::size_t room = kDumpBufferSize - used_;
            const std::size_t part = std::min(room, text.size());
            std::memcpy(bytes_.get() + used_, text.data(), part);
            used_ += part;
            text.remove_prefix(part);
            if (used_ == kDumpBufferSize) Flush();
        }
    }

    void AddTabs(std::size_t count) {
        static constexpr char kTabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
        constexpr std::size_t kTabRun = sizeof kTabs - 1;
        for (; count > kTabRun; count -= kTabRun) Add({kTabs, kTabRun});
        Add({kTabs, count});
    }

    void Flush() {
        if (used_ == 0) return;
        sink_.Write(bytes_.get(), used_);
        used_ = 0;
    }

private:
    ByteSink& sink_;
    std::unique_ptr<char[]> bytes_;
    std::size_t used_ = 0;
};

// Writes `first` and every line below it, `first` without a tab.
void WriteDump(const OutlineStore& store, ByteSink& sink, OutlineStore::NodeIndex first = 0,
               const LinePrefix* prefix = nullptr) {
    const std::size_t count = store.Count();
    if (first >= count) return;
    DumpBuffer out(sink);
    // The store is in pre-order, so one pass in index order is the walk; a
    // node's depth is the length of its ancestor chain, kept as a stack that
    // holds the path to the current node. The first node whose chain no
    // longer holds `first` is past its last descendant.
    std::vector<OutlineStore::NodeIndex> ancestors;
    for (OutlineStore::NodeIndex node = first; node < count; ++node) {
        if (node != first) {
            const OutlineStore::NodeIndex parent = store.Parent(node);
            while (!ancestors.empty() && ancestors.back() != parent) ancestors.pop_back();
            if (ancestors.empty()) break;
        }
        out.AddTabs(ancestors.size());
        if (prefix) out.Add((*prefix)(node));
        out.Add(store.Text(node));
        out.Add("\r\n");
        ancestors.push_back(node);
    }
    out.Flush();
}

} // namespace

void SaveOutlineText(const OutlineStore& store, ByteSink& sink) {
    TranslateOutOfMemory([&] { WriteDump(store, sink); });
}

void SaveSubtreeText(const OutlineStore& store, OutlineStore::NodeIndex first, ByteSink& sink) {
    TranslateOutOfMemory([&] { WriteDump(store, sink, first); });
}

void SaveOutlineText(const OutlineStore& store, const std::string& path) {
    SaveOutlineText(store, path, SystemFileLayer());
}

void SaveOutlineText(const OutlineStore& store, const std::string& path, FileLayer& layer) {
    // The dump goes to a temporary file that replaces the target only once it
    // is complete.
    TranslateOutOfMemory([&] {
        AtomicFileWriter file(path, layer, AtomicFileStageWords::Named);
        WriteDump(store, file);
        file.Commit();
    });
}

void SaveOutlineText(const OutlineStore& store, ByteSink& sink, const LinePrefix& prefix) {
    TranslateOutOfMemory([&] { WriteDump(store, sink, 0, &prefix); });
}

void SaveOutlineText(const OutlineStore& store, const std::string& path, const LinePrefix& prefix) {
    TranslateOutOfMemory([&] {
        AtomicFileWriter file(path, SystemFileLayer(), AtomicFileStageWords::Named);
        WriteDump(store, file, 0, &prefix);
        file.Commit();
    });
}
