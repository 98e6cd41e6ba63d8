// The session's open and check with the budget's findings, and what the
// session's operations then do: a command refuses for the budget exactly
// when a finding of check says the budget stops it, and the record as
// commands see it is the same before and after a full outline makes the
// repairs in the record, one that stops midway included.
#include "FuzzBodies.h"

#include "outline/RebuiltOutlineMeasure.h"
#include "session/RebuildOperation.h"
#include "session/WadSession.h"
#include "wad/ByteSource.h"
#include "wad/PellomarError.h"
#include "wad/WadCheck.h"
#include "wad/WorkBudget.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kName = "fuzz.wad";

void Require(bool holds, const char* property) {
    if (!holds) throw FuzzPropertyViolation(property);
}

bool IsBudgetFinding(const WadFinding& f, std::string_view field) {
    return f.Record == std::string_view("WAD") && f.Field == field && f.Text.find("would need") != std::string::npos;
}

bool Any(const std::vector<WadFinding>& findings, auto&& predicate) {
    return std::any_of(findings.begin(), findings.end(), predicate);
}

bool Refused(auto&& work) {
    try {
        work();
    } catch (const PellomarError&) {
        return true;
    }
    return false;
}

// What a full outline leaves and what the repaired view showed before.
struct Arrays {
    std::vector<TWadAnimation> Animations;
    std::vector<std::int32_t> MeshTree;
    bool operator==(const Arrays& o) const {
        return MeshTree == o.MeshTree && Animations.size() == o.Animations.size() &&
               std::equal(Animations.begin(), Animations.end(), o.Animations.begin(),
                          [](const TWadAnimation& a, const TWadAnimation& b) {
                              return std::memcmp(&a, &b, sizeof a) == 0;
                          });
    }
};

Arrays ArraysOf(const RecordView& view) {
    return {{view.Animations.begin(), view.Animations.end()}, {view.MeshTree.begin(), view.MeshTree.end()}};
}

// Standard output held in memory: where the operations' "-" goes.
class MemoryOutput final : public StandardOutput {
public:
    void Write(const void* data, std::size_t size) override { bytes_ += size; (void)data; }
    void Finish() override {}

private:
    std::uint64_t bytes_ = 0;
};

} // namespace

void FuzzSessionCheck(FuzzBytes input) {
    MemorySource source(input);
    std::optional<WadSession> opened;
    try {
        opened.emplace(source, kName);
    } catch (const PellomarFileError& e) {
        Require(e.Step() == FileStep::Open, "a failed open names the open");
        return;
    }
    WadSession& session = *opened;
    std::optional<OutlineNeed> outline;
    std::vector<WadFinding> findings;
    try {
        findings = session.Check(&outline);
    } catch (const PellomarFileError& e) {
        Require(e.Step() == FileStep::Check, "a failed check names the check");
        return;
    }
    Require(outline.has_value(), "the check measures the full outline");

    // The budget's findings predict the budget's refusals, one for one.
    const bool outlineOver = Any(findings, [](const WadFinding& f) { return IsBudgetFinding(f, "OutlineMemory") && f.BlocksOutline; });
    Require(outlineOver == Refused([&] { session.RequireOutlineWithinBudget(false, OutlineRepairs::Apply, &*outline); }),
            "the outline is refused for the budget exactly when check says so");
    const bool dumpOver = Any(findings, [](const WadFinding& f) { return IsBudgetFinding(f, "DumpBytes"); });
    Require(dumpOver == Refused([&] { session.RequireDumpWithinBudget(false); }),
            "the dump is refused for the budget exactly when check says so");

    const bool outlineBlocked = Any(findings, [](const WadFinding& f) { return f.BlocksOutline; });
    if (outline->Lines > kFuzzOutlineNodeLimit) return;
    if (outlineBlocked) {
        // A full outline that stops keeps the repairs made before the stop,
        // and the session says which: the record as commands see it stays
        // what it was, each repair made once.
        if (outlineOver) return;
        const std::vector<WadRepair> listed = session.PendingRepairs();
        const Arrays before = ArraysOf(session.CommandView());
        Refused([&] { session.BuildCheckedOutline(false, OutlineRepairs::Apply, nullptr, nullptr); });
        Require(session.RepairsInRecord().size() + session.PendingRepairs().size() == listed.size(),
                "a stopped outline's repairs are made or pending, each once");
        Require(ArraysOf(session.CommandView()) == before, "a stopped outline leaves the view of the repairs as it was");
        return;
    }

    // The record as commands see it: the same view before the full outline
    // (repairs pending) and after it (the record itself, repairs made).
    Require(!session.RepairsMade(), "a record as loaded lacks its repairs");
    const std::size_t pending = session.PendingRepairs().size();
    const Arrays before = ArraysOf(session.CommandView());
    // Measured already, by the check: built as the window builds it.
    session.BuildCheckedOutline(false, OutlineRepairs::Apply, nullptr, nullptr);
    Require(session.RepairsMade(), "a full outline makes the repairs");
    Require(session.PendingRepairs().empty(), "no repair is pending once they are made");
    Require(session.RepairsInRecord().size() == pending, "the record holds every repair that was pending");
    Require(ArraysOf(session.CommandView()) == before, "the view of the repairs is what the outline leaves");

    // The rebuild refuses for the budget exactly when check says so (the
    // rebuild's own refusals aside), within the targets' work limit.
    const bool rebuildOver = Any(findings, [](const WadFinding& f) {
        return f.Record == std::string_view("WAD") && f.BlocksRebuild && !f.BlocksOutline;
    });
    try {
        const TRebuiltCounts counts = RebuiltCounts(session.CommandView());
        if (counts.Frames > kFuzzRebuildWordLimit) return;
        if (MeasureRebuiltOutline(session.CommandView(), *outline).Lines > kFuzzOutlineNodeLimit) return;
    } catch (const PellomarError&) {
        return; // the rebuild refuses the record; the rules' findings say why
    }
    std::string refusal;
    MemoryOutput memory;
    try {
        Rebuild(session, {true, "-"}, OutputWriter(&memory));
    } catch (const PellomarError& e) {
        refusal = e.what();
    }
    const bool budgetRefusal = refusal.find("would need") != std::string::npos;
    Require(rebuildOver == budgetRefusal, "the rebuild is refused for the budget exactly when check says so");
}
