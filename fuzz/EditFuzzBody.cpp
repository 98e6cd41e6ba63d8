// The edit target: random edits of random lines of a WAD's outline, made as
// the window makes them (the line's new text, or the outline built again),
// then the record saved and loaded again: its outline is the edited outline
// line for line, the saved bytes differ from the input only where the edits
// wrote, and undoing every edit gives the input's bytes back.
#include "FuzzBodies.h"

#include "outline/OutlineBuilder.h"
#include "outline/OutlineMeasure.h"
#include "outline/OutlineStore.h"
#include "session/EditLines.h"
#include "session/WadSession.h"
#include "wad/ByteSink.h"
#include "wad/ByteSource.h"
#include "wad/PellomarError.h"
#include "wad/Wad.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

void Require(bool holds, const char* property) {
    if (!holds) throw FuzzPropertyViolation(property);
}

std::vector<std::uint8_t> Saved(const TWad& wad) {
    MemorySink sink;
    SaveWad(wad, sink);
    return sink.Take();
}

// The outline of `wad` without repairs, or false when it is refused or beyond the node limit.
bool Outline(TWad& wad, OutlineStore& store) {
    try {
        if (MeasureOutline(wad, false, OutlineRepairs::Omit).Lines > kFuzzOutlineNodeLimit) return false;
        OutlineCounters counters;
        OutlinePlatform headless;
        BuildOutline(wad, false, store, counters, headless, nullptr, OutlineRepairs::Omit);
    } catch (const PellomarError&) {
        return false;
    }
    return true;
}

// Empty when both outlines have the same lines in the same places; else the first that differs.
std::string FirstDifference(const OutlineStore& a, const OutlineStore& b) {
    for (OutlineStore::NodeIndex n = 0; n < std::min(a.Count(), b.Count()); ++n)
        if (a.Parent(n) != b.Parent(n) || a.Text(n) != b.Text(n))
            return "line " + std::to_string(n) + ": \"" + std::string(a.Text(n)) + "\" edited, \"" + std::string(b.Text(n)) +
                   "\" saved";
    return a.Count() == b.Count() ? std::string() : "the edited outline has " + std::to_string(a.Count()) + " lines, the saved one " +
                                                        std::to_string(b.Count());
}

// A value for the line's kind of field: the edges of every integer type,
// small numbers, anything; angles in and past their range, in either form.
std::string RandomValue(std::mt19937& random, const EditPath& path) {
    const auto pick = [&](std::uint32_t n) { return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(random); };
    const auto number = [&]() -> std::int64_t {
        static constexpr std::int64_t kEdges[] = {0, 1, -1, 2, 7, 9, 10, 127, 128, 255, 256, 32767, 32768, -32768,
                                                  -32769, 65535, 65536, 2147483647, -2147483648LL, 4294967295LL};
        return pick(2) ? kEdges[pick(std::size(kEdges))] : static_cast<std::int64_t>(random()) - 0x80000000LL;
    };
    if (path.Place == EditPlace::Rotation) {
        const auto degrees = [&] { return std::to_string(pick(400)); };
        switch (pick(5)) {
        case 0: return "X=" + degrees() + " Y=" + degrees() + " Z=" + degrees();
        case 1: return "X=" + degrees();
        case 2: return "Y=" + degrees();
        case 3: return "Z=" + degrees();
        default: {
            char hex[16];
            std::snprintf(hex, sizeof hex, "$%04X", static_cast<unsigned>(random() & 0xFFFF));
            return hex;
        }
        }
    }
    if (path.Place == EditPlace::MeshTreeWord && path.Part < 0)
        return "(" + std::to_string(pick(4)) + "," + std::to_string(number()) + "," + std::to_string(number()) + "," +
               std::to_string(number()) + ")";
    return std::to_string(number());
}

} // namespace

void FuzzEditRoundTrip(FuzzBytes input) {
    TWad wad;
    InitWad(wad);
    try {
        MemorySource source(input);
        LoadWad(wad, source);
    } catch (const PellomarError&) {
        return;
    }
    OutlineStore store;
    store.SetNodeLimit(kFuzzOutlineNodeLimit);
    if (!Outline(wad, store)) return;
    const std::vector<std::uint8_t> original = Saved(wad);
    // The edits follow from the input, so a failing input fails again.
    std::seed_seq seed(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(input.size(), 64)));
    std::mt19937 random(seed);
    WadSession session(wad, store, WorkLimits{true, "", 0});
    std::vector<std::pair<std::uint64_t, std::uint64_t>> written; // file offset, bytes
    for (int attempt = 0, made = 0; attempt < 24 && made < 4; ++attempt) {
        const auto node = static_cast<OutlineStore::NodeIndex>(std::uniform_int_distribution<std::size_t>(0, store.Count() - 1)(random));
        const std::optional<EditPath> path = EditPathOfLine(store, wad, node);
        if (!path) continue;
        FieldEdit edit;
        try {
            edit = session.PlanEdit(*path, RandomValue(random, *path));
        } catch (const PellomarError&) {
            continue; // refused: out of range, a count the structure decides, no room
        }
        written.emplace_back(FileOffsetOf(wad, edit.Change), edit.Change.After.size());
        const EditOutcome outcome = session.ApplyEdit(std::move(edit));
        ++made;
        if (!outcome.OutlineReshaped) continue;
        try {
            session.BuildEditedOutline(false);
        } catch (const PellomarError&) {
            // A value the outline cannot list (or that makes it too long):
            // the window takes such an edit back, and so does the target.
            session.Undo();
            written.pop_back();
            --made;
            Require(Outline(wad, store), "the outline of a record whose edit was undone builds again");
        }
    }
    const std::vector<std::uint8_t> edited = Saved(wad);
    Require(edited.size() == original.size(), "an edit keeps the file's size");
    for (std::size_t i = 0; i < edited.size(); ++i) {
        if (edited[i] == original[i]) continue;
        bool inside = false;
        for (const auto& [at, size] : written) inside = inside || (i >= at && i < at + size);
        Require(inside, "the saved bytes differ only where an edit wrote");
    }
    // Saved and loaded again, the record outlines as the edited outline shows it.
    TWad reloaded;
    InitWad(reloaded);
    MemorySource source(edited);
    LoadWad(reloaded, source);
    OutlineStore again;
    again.SetNodeLimit(kFuzzOutlineNodeLimit);
    Require(Outline(reloaded, again), "the edited record outlines after a save and a load");
    const std::string difference = FirstDifference(store, again);
    if (!difference.empty()) {
        std::string edits;
        for (const FieldEdit& e : session.History().Entries()) edits += "; " + e.Summary();
        throw FuzzPropertyViolation("the edited outline is the outline of the saved record: " + difference + edits);
    }
    while (session.Undo()) {
    }
    Require(Saved(wad) == original, "undoing every edit gives the input's bytes");
    Require(session.EditsAtFileBytes(), "undone, the history says the record holds the file's bytes");
}
