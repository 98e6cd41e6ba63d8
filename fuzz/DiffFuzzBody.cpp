// The diff target: a WAD and a damaged copy of it (one byte changed where
// the input's own bytes point, so the pairs reach counts as well as values),
// compared as pellomar-cli diff compares them.
#include "FuzzBodies.h"

#include "support/CountingStreamBuffer.h"

#include "outline/DiffReport.h"
#include "outline/OutlineBuilder.h"
#include "outline/OutlineDiff.h"
#include "outline/OutlineMeasure.h"
#include "outline/OutlineStore.h"
#include "wad/ByteSource.h"
#include "wad/PellomarError.h"
#include "wad/Wad.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Require(bool holds, const char* property) {
    if (!holds) throw FuzzPropertyViolation(property);
}

struct Side {
    // Each side's store serves that side of every input.
    explicit Side(std::size_t side) : Store(ReusedOutlineStore(side)) {}
    TWad Wad;
    OutlineStore& Store;
    OutlineNeed Need;
};

// Loads and outlines a side as diff does (no repairs); nothing when the core
// refuses it or its outline is beyond the targets' node limit.
bool Outline(FuzzBytes bytes, bool quickLoad, Side& side) {
    InitWad(side.Wad);
    try {
        MemorySource source(bytes);
        LoadWad(side.Wad, source);
        side.Need = MeasureOutline(side.Wad, quickLoad, OutlineRepairs::Omit);
        if (side.Need.Lines > kFuzzOutlineNodeLimit) return false;
        OutlineCounters counters;
        OutlinePlatform headless;
        BuildOutline(side.Wad, quickLoad, side.Store, counters, headless, nullptr, OutlineRepairs::Omit);
    } catch (const PellomarError&) {
        return false;
    }
    return true;
}

std::vector<std::string_view> Labels(std::string_view joined) {
    std::vector<std::string_view> labels;
    if (joined.empty()) return labels;
    for (;;) {
        const std::size_t at = joined.find(" > ");
        labels.push_back(joined.substr(0, at));
        if (at == std::string_view::npos) return labels;
        joined.remove_prefix(at + 3);
    }
}

// Diffs two outlines through the report writer; the relative paths of the
// changes must add up to their whole paths, and the report must stay within
// the measure of the diff.
std::uint64_t Compare(const Side& a, const Side& b) {
    CountingStreamBuffer counted;
    std::ostream out(&counted);
    DiffReportWriter writer(out);
    std::vector<std::string> previous;
    const std::uint64_t changes = DiffOutlines(a.Store, a.Wad, b.Store, b.Wad, [&](const OutlineChange& change) {
        Require(change.shared <= previous.size() && change.shared <= change.depth,
                "a change shares more labels than the paths hold");
        std::vector<std::string> path(previous.begin(), previous.begin() + change.shared);
        for (const std::string_view label : Labels(change.newLabels)) path.emplace_back(label);
        std::string joined;
        for (const std::string& label : path) joined += (joined.empty() ? "" : " > ") + label;
        Require(path.size() == change.depth && joined == change.path,
                "the shared labels and the new ones are not the change's path");
        previous = std::move(path);
        writer.Write(change);
    });
    Require(counted.Bytes() <= MeasureOutlineDiff(a.Need, b.Need).OutputBytes, "the diff wrote more than its measure");
    Require((changes == 0) == (counted.Bytes() == 0), "a diff without changes wrote something, or one with changes nothing");
    return changes;
}

} // namespace

void FuzzDiffPair(FuzzBytes input) {
    if (input.empty()) return;
    std::vector<std::uint8_t> damaged(input.begin(), input.end());
    std::uint64_t where = 0;
    for (const std::uint8_t byte : input.first(std::min<std::size_t>(input.size(), 16))) where = where * 31 + byte;
    damaged[where % damaged.size()] ^= static_cast<std::uint8_t>(1 + input.back() % 255);
    for (const bool quickLoad : {false, true}) {
        Side a(0), b(1);
        const bool outlined = Outline(input, quickLoad, a);
        const bool damagedOutlined = Outline(damaged, quickLoad, b);
        if (outlined) Require(Compare(a, a) == 0, "a WAD differs from itself");
        if (outlined && damagedOutlined) {
            Compare(a, b);
            Compare(b, a);
        }
        FreeWad(a.Wad);
        FreeWad(b.Wad);
    }
}
