// The rules of the rebuild's plan: the mesh-tree size, every animation's
// keyframe count, runs of state changes, commands and dispatches, and the
// 16-bit and 32-bit offsets the re-packed runs get in animation order.
#include "CommandRuns.h"
#include "Keyframes.h"
#include "WadRules.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

namespace wadrules {
namespace {

std::string AnimationName(std::size_t a) { return "Animation " + Num(std::int64_t(a)); }

// A run of `count` elements from `first` lies inside a section of `size`
// elements; an empty run refers to nothing.
bool RunInside(std::int64_t first, std::int64_t count, std::int64_t size) { return count == 0 || first + count <= size; }

// Running totals only grow, so once one owner's re-packed offset is past the
// 16-bit limit every later owner's is too: the first one is reported, with
// how many follow it, rather than one line for each.
struct FirstOverflow {
    const char* Record = nullptr;
    std::int64_t Index = 0, Value = 0, Later = 0;
    std::uint64_t Offset = 0;
    std::string What;

    // `what` names the owner's data; it is only asked for the first owner.
    template <class Describe>
    void See(const char* record, std::int64_t index, std::int64_t value, std::uint64_t offset, Describe what,
             std::int64_t alsoPast = 0) {
        if (Record) {
            Later += 1 + alsoPast;
            return;
        }
        *this = FirstOverflow{record, index, value, alsoPast, offset, what()};
    }
    void Report(FindingList& out, const char* field, const char* owners) const {
        if (!Record) return;
        std::string text = std::string(field) + " " + Num(Value) + " after re-packing is above " +
                           Num(kMaxShortOffset) + ": a rebuild would place " + What +
                           " beyond what the 16-bit field holds";
        if (Later > 0) text += " (and so for the " + Num(Later) + " " + owners + " after it)";
        out.Add(WadSeverity::Error, Stops::Rebuild, Record, Index, field, Value, "<= " + Num(kMaxShortOffset), Offset,
                std::move(text));
    }
};

// The rebuild sizes the mesh tree to (MeshPointerCount - 1) x 4 words.
void PlanMeshTree(const TWad& wad, FindingList& out, RepackPlan& plan) {
    const std::int64_t count = wad.MeshPointerCount;
    const std::uint64_t offset = out.Offsets().Count(WadSection::MeshPointers);
    plan.MeshTree = (count - 1) * 4;
    if (plan.MeshTree < 0)
        out.Add(WadSeverity::Error, Stops::Rebuild, "WAD", -1, "MeshPointerCount", count, ">= 1", offset,
                "MeshPointerCount " + Num(count) + " is below 1: the rebuilt mesh tree would have " +
                    Num(plan.MeshTree) + " words, so a rebuild stops with a range check error");
    else if (plan.MeshTree > kMaxInt32)
        out.Add(WadSeverity::Error, Stops::Rebuild, "WAD", -1, "MeshPointerCount", count,
                "<= " + Num(kMaxInt32 / 4 + 1), offset,
                "MeshPointerCount " + Num(count) + " needs a rebuilt mesh tree of " + Num(plan.MeshTree) +
                    " words, more than a count holds");
}

void CheckFrameCount(FindingList& out, std::size_t a, const TWadAnimation& anim) {
    if (FrameCountDefined(anim)) return;
    out.Add(WadSeverity::Error, Stops::OutlineAndRebuild, "Animation", std::int64_t(a), "FrameRate", 0, ">= 1",
            out.AnimationField(a, offsetof(TWadAnimation, FrameRate)),
            "FrameRate 0 is below 1 while FrameStart " + Num(anim.FrameStart) + " differs from FrameEnd " +
                Num(anim.FrameEnd) + ": the keyframe count is undefined");
}

void CheckFrameOffset(FindingList& out, std::size_t a, const TWadAnimation& anim) {
    if (anim.FrameOffset >= 0) return;
    out.Add(WadSeverity::Error, Stops::Rebuild, "Animation", std::int64_t(a), "FrameOffset", anim.FrameOffset, ">= 0",
            out.AnimationField(a, offsetof(TWadAnimation, FrameOffset)),
            "FrameOffset " + Num(anim.FrameOffset) + " is below 0, before the start of Frames");
}

// Returns whether the run lies inside StateChanges.
bool CheckStateChangeRun(const TWad& wad, FindingList& out, std::size_t a, const TWadAnimation& anim) {
    if (RunInside(anim.StateChange, anim.NumStateChanges, wad.StateChangeCount)) return true;
    out.Add(WadSeverity::Error, Stops::Rebuild, "Animation", std::int64_t(a), "StateChange", anim.StateChange,
            "<= " + Num(std::int64_t{wad.StateChangeCount} - anim.NumStateChanges),
            out.AnimationField(a, offsetof(TWadAnimation, StateChange)),
            "StateChange " + Num(anim.StateChange) + " with NumStateChanges " + Num(anim.NumStateChanges) +
                " runs past the end of StateChanges (StateChangeCount " + Num(wad.StateChangeCount) + ")");
    return false;
}

void CheckCommandRun(const TWad& wad, FindingList& out, std::size_t a, const TWadAnimation& anim,
                     const CommandRun& run) {
    if (run.End == CommandRunEnd::Whole) return;
    const std::int64_t size = wad.CommandCount;
    const std::string which = "command " + Num(run.Command) + " of " + Num(anim.NumAnimCom);
    if (run.End == CommandRunEnd::StartsPastEnd) {
        out.Add(WadSeverity::Error, Stops::Rebuild, "Animation", std::int64_t(a), "AnimCom", anim.AnimCom,
                "< " + Num(size), out.AnimationField(a, offsetof(TWadAnimation, AnimCom)),
                "AnimCom " + Num(anim.AnimCom) + ": " + which + " would start at word " + Num(run.At) +
                    ", past the end of Commands (CommandCount " + Num(size) + ")");
        return;
    }
    const std::uint16_t opcode = wad.Commands[std::size_t(run.At)];
    const std::string word = "Commands[" + Num(run.At) + "]";
    const std::uint64_t offset = out.Offsets().Element(WadSection::Commands, std::uint64_t(run.At));
    if (run.End == CommandRunEnd::UnknownOpcode) {
        // No length is defined for it, so no reader can tell where the next
        // command starts; a rebuild keeps nothing of the run from here on
        // while NumAnimCom still counts those commands.
        out.Add(WadSeverity::Warning, Stops::Nothing, "Animation", std::int64_t(a), word, opcode, "1 to 6", offset,
                word + " holds opcode " + Num(opcode) + " (" + which + "), not one of 1 to 6, so no reader can tell " +
                    "where the next command starts; a rebuild drops it and the " +
                    Num(anim.NumAnimCom - run.Command - 1) + " commands after it while NumAnimCom stays " +
                    Num(anim.NumAnimCom));
        return;
    }
    out.Add(WadSeverity::Error, Stops::Rebuild, "Animation", std::int64_t(a), word, opcode,
            "ends by word " + Num(size), offset,
            word + " holds opcode " + Num(opcode) + " (" + which + ", " + Num(AnimCommandLength(opcode)) +
                " words), which ends past the end of Commands (CommandCount " + Num(size) + ")");
}

// Keyframe words the rebuild copies, and those of them past the end of Frames.
void PlanFrames(const TWad& wad, FindingList& out, std::size_t a, const TWadAnimation& anim, RepackPlan& plan,
                bool& reportedTotal) {
    if (!FrameCountDefined(anim) || anim.FrameOffset < 0) return;
    const std::int64_t words = std::int64_t{CopiedKeyframeCount(anim)} * anim.FrameSize;
    const std::int64_t stored = std::clamp<std::int64_t>(wad.FrameWordCount - KeyframeStartWord(anim, 0), 0, words);
    plan.FilledFrameWords += words - stored;
    if (words > stored) ++plan.FilledAnimations;
    plan.Frames += words;
    // A rebuild stores 2 x the re-packed word index in the signed 32-bit FrameOffset.
    if (reportedTotal || 2 * plan.Frames <= kMaxInt32) return;
    reportedTotal = true;
    out.Add(WadSeverity::Error, Stops::Rebuild, "Animation", std::int64_t(a), "FrameOffset", 2 * plan.Frames,
            "<= " + Num(kMaxInt32), out.AnimationField(a, offsetof(TWadAnimation, FrameOffset)),
            "FrameOffset " + Num(2 * plan.Frames) + " after re-packing is above " + Num(kMaxInt32) +
                ": the keyframes up to this animation would end past what a FrameOffset addresses");
}

// The re-packed state changes are the animations' runs, in animation order,
// and each takes its dispatches in that order too. Prefix sums over the
// source state changes give every re-packed AnimDispatch without visiting a
// shared run once per owner. A dispatch run outside Dispatches stops the
// rebuild when a re-packed state change takes it; one that no animation
// reaches is still a cross-reference out of its array.
void PlanDispatches(const RuleRecord& r, FindingList& out, const std::vector<bool>& runInside, RepackPlan& plan) {
    const TWad& wad = r.Wad;
    const auto& changes = wad.StateChanges;
    const std::size_t count = std::size_t(wad.StateChangeCount);
    std::vector<std::int64_t> before(count + 1, 0); // dispatches of state changes [0, k)
    std::vector<std::int32_t> owners(count + 1, 0);  // difference array: animations whose run holds k
    for (std::size_t k = 0; k < count; ++k) before[k + 1] = before[k] + changes[k].NumAnimDispatch;
    for (std::size_t a = 0; a < r.Animations.size(); ++a) {
        const TWadAnimation& anim = r.Animations[a];
        if (anim.NumStateChanges == 0 || !runInside[a]) continue;
        ++owners[anim.StateChange];
        --owners[std::size_t(anim.StateChange) + anim.NumStateChanges];
    }
    std::int32_t reached = 0;
    for (std::size_t k = 0; k < count; ++k) {
        reached += owners[k];
        const TWadStateChange& s = changes[k];
        if (RunInside(s.AnimDispatch, s.NumAnimDispatch, wad.DispatchCount)) continue;
        out.Add(WadSeverity::Error, reached > 0 ? Stops::Rebuild : Stops::Nothing, "StateChange", std::int64_t(k),
                "AnimDispatch", s.AnimDispatch, "<= " + Num(std::int64_t{wad.DispatchCount} - s.NumAnimDispatch),
                out.Offsets().Element(WadSection::StateChanges, k, offsetof(TWadStateChange, AnimDispatch)),
                "AnimDispatch " + Num(s.AnimDispatch) + " with NumAnimDispatch " + Num(s.NumAnimDispatch) +
                    " runs past the end of Dispatches (DispatchCount " + Num(wad.DispatchCount) + ")" +
                    (reached > 0 ? "" : "; no animation's state changes take it"));
    }

    FirstOverflow overflow;
    for (std::size_t a = 0; a < r.Animations.size(); ++a) {
        const TWadAnimation& anim = r.Animations[a];
        const std::size_t first = anim.StateChange, n = anim.NumStateChanges;
        if (n == 0 || !runInside[a]) continue;
        auto repacked = [&](std::size_t j) { return plan.Dispatches + before[first + j] - before[first]; };
        if (repacked(n - 1) > kMaxShortOffset) {
            // Offsets only grow along the run: find the first one past the limit.
            std::size_t lo = 0, hi = n - 1;
            while (lo < hi) {
                const std::size_t mid = (lo + hi) / 2;
                if (repacked(mid) > kMaxShortOffset) hi = mid; else lo = mid + 1;
            }
            const std::size_t k = first + lo;
            overflow.See("StateChange", std::int64_t(k), repacked(lo),
                         out.Offsets().Element(WadSection::StateChanges, k, offsetof(TWadStateChange, AnimDispatch)),
                         [&] {
                             return "the dispatches of state change " + Num(std::int64_t(k)) + " (re-packed for " +
                                    AnimationName(a) + ")";
                         },
                         std::int64_t(n - lo - 1));
        }
        plan.Dispatches += before[first + n] - before[first];
    }
    overflow.Report(out, "AnimDispatch", "re-packed state changes");
}

} // namespace

RepackPlan PlanRepack(const RuleRecord& r, FindingList& out) {
    const TWad& wad = r.Wad;
    RepackPlan plan;
    PlanMeshTree(wad, out, plan);

    const std::span<const std::uint16_t> commands(wad.Commands.data(), std::size_t(wad.CommandCount));
    const std::vector<CommandRun> runs = WalkCommandRuns(commands, r.Animations);
    std::vector<bool> stateRunInside(r.Animations.size());
    plan.CommandWords.reserve(r.Animations.size());
    FirstOverflow stateOverflow, commandOverflow;
    bool reportedFrameTotal = false;
    for (std::size_t a = 0; a < r.Animations.size(); ++a) {
        const TWadAnimation& anim = r.Animations[a];
        CheckFrameCount(out, a, anim);
        CheckFrameOffset(out, a, anim);

        if (plan.StateChanges > kMaxShortOffset)
            stateOverflow.See("Animation", std::int64_t(a), plan.StateChanges,
                              out.AnimationField(a, offsetof(TWadAnimation, StateChange)),
                              [&] { return "the state changes of " + AnimationName(a); });
        stateRunInside[a] = CheckStateChangeRun(wad, out, a, anim);
        plan.StateChanges += anim.NumStateChanges;

        if (plan.Commands > kMaxShortOffset)
            commandOverflow.See("Animation", std::int64_t(a), plan.Commands,
                                out.AnimationField(a, offsetof(TWadAnimation, AnimCom)),
                                [&] { return "the commands of " + AnimationName(a); });
        CheckCommandRun(wad, out, a, anim, runs[a]);
        plan.CommandWords.push_back(static_cast<std::uint32_t>(runs[a].Words));
        plan.Commands += runs[a].Words;

        PlanFrames(wad, out, a, anim, plan, reportedFrameTotal);
    }
    stateOverflow.Report(out, "StateChange", "animations");
    commandOverflow.Report(out, "AnimCom", "animations");
    PlanDispatches(r, out, stateRunInside, plan);
    return plan;
}

void FindingList::Add(WadSeverity severity, Stops stops, const char* record, std::int64_t index, std::string field,
                      std::int64_t value, std::string limit, std::uint64_t offset, std::string text) {
    WadFinding finding{severity,         record,          index,
                       std::move(field), value,           std::move(limit),
                       offset,           std::move(text), stops == Stops::OutlineAndRebuild,
                       stops != Stops::Nothing};
    if (!stop_) {
        findings_.push_back(std::move(finding));
        return;
    }
    if (finding.BlocksRebuild) throw FirstRefusal{std::move(finding)};
}

} // namespace wadrules
