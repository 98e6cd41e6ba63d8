#pragma once
// Running the outline builder on a fixture and reading the result back as
// indented text or as the dump's bytes, for the builder, mesh-tree, keyframe
// and dump tests.
#include "outline/OutlineBuilder.h"
#include "outline/OutlineStore.h"
#include "outline/OutlineText.h"
#include "support/WadFixture.h"
#include "wad/ByteSink.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Counts what the build asks of the platform.
class RecordingPlatform : public OutlinePlatform {
public:
    void ProcessMessages() override { ++messageRuns; }
    void Beep() override { ++beeps; }
    void SetFixText(const std::string& text) override { fixText = text; }

    int messageRuns = 0;
    int beeps = 0;
    std::string fixText;
};

// One window's worth of state: the record, its outline and the counters.
struct OutlineRun {
    explicit OutlineRun(const WadFixture& fixture) : wad(fixture.Wad()) {}
    explicit OutlineRun(TWad&& record) : wad(std::move(record)) {}

    void Build(bool quickLoad = false) { BuildOutline(wad, quickLoad, store, counters, platform); }

    TWad wad;
    OutlineStore store;
    OutlineCounters counters;
    RecordingPlatform platform;
};

// The text dump of the outline, byte for byte as a file would hold it.
inline std::string DumpText(const OutlineStore& store) {
    MemorySink sink;
    SaveOutlineText(store, sink);
    return {sink.Bytes().begin(), sink.Bytes().end()};
}

// Depth of every node, root 0; parents come before their children.
inline std::vector<int> Depths(const OutlineStore& store) {
    std::vector<int> depth(store.Count(), 0);
    for (OutlineStore::NodeIndex i = 1; i < store.Count(); ++i) depth[i] = depth[store.Parent(i)] + 1;
    return depth;
}

// The outline as lines of one tab per depth and the text, "\n" after each.
inline std::string Indented(const OutlineStore& store) {
    const std::vector<int> depth = Depths(store);
    std::string out;
    for (OutlineStore::NodeIndex i = 0; i < store.Count(); ++i) {
        out.append(static_cast<std::size_t>(depth[i]), '\t');
        out.append(store.Text(i));
        out.push_back('\n');
    }
    return out;
}

// The lines below the first line that starts with `header` (depth 1), up to
// the next section header, with the header's own depth taken off: so the
// header's items start with one tab.
inline std::string SectionText(const OutlineStore& store, std::string_view header) {
    const std::vector<int> depth = Depths(store);
    std::string out;
    bool inside = false;
    for (OutlineStore::NodeIndex i = 0; i < store.Count(); ++i) {
        if (depth[i] == 1) {
            if (inside) break;
            inside = store.Text(i).substr(0, header.size()) == header;
            continue;
        }
        if (!inside) continue;
        out.append(static_cast<std::size_t>(depth[i] - 1), '\t');
        out.append(store.Text(i));
        out.push_back('\n');
    }
    return out;
}

// The texts of a node's children, in order.
inline std::vector<std::string> ChildTexts(const OutlineStore& store, OutlineStore::NodeIndex node) {
    std::vector<std::string> texts;
    for (std::uint32_t row = 0; row < store.ChildCount(node); ++row)
        texts.emplace_back(store.Text(store.Child(node, row)));
    return texts;
}

// The first node whose text is `text`, or kNoNode.
inline OutlineStore::NodeIndex FindNode(const OutlineStore& store, std::string_view text) {
    for (OutlineStore::NodeIndex i = 0; i < store.Count(); ++i)
        if (store.Text(i) == text) return i;
    return OutlineStore::kNoNode;
}
