// Runs of state changes, dispatches and commands, and the 16-bit offsets a
// rebuild would give them when it lays the runs out in animation order.
#include "Keyframes.h"
#include "WadCheckContext.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace wadcheck {
namespace {

std::string AnimationName(std::size_t a) { return "Animation " + Num(std::int64_t(a)); }

// A run of `count` elements from `first` lies inside a section of `size`
// elements; an empty run refers to nothing.
bool RunInside(std::int64_t first, std::int64_t count, std::int64_t size) { return count == 0 || first + count <= size; }

void CheckStateChangeRun(WadCheckContext& c, std::size_t a) {
    const TWadAnimation& anim = c.Wad.Animations[a];
    if (RunInside(anim.StateChange, anim.NumStateChanges, c.Wad.StateChangeCount)) return;
    c.Add(WadSeverity::Error, "Animation", std::int64_t(a), "StateChange", anim.StateChange,
          "<= " + Num(std::int64_t{c.Wad.StateChangeCount} - anim.NumStateChanges),
          c.AnimationField(a, offsetof(TWadAnimation, StateChange)),
          "StateChange " + Num(anim.StateChange) + " with NumStateChanges " + Num(anim.NumStateChanges) +
              " runs past the end of StateChanges (StateChangeCount " + Num(c.Wad.StateChangeCount) +
              "); a rebuild refuses it");
}

void CheckDispatchRun(WadCheckContext& c, std::size_t k) {
    const TWadStateChange& s = c.Wad.StateChanges[k];
    if (RunInside(s.AnimDispatch, s.NumAnimDispatch, c.Wad.DispatchCount)) return;
    c.Add(WadSeverity::Error, "StateChange", std::int64_t(k), "AnimDispatch", s.AnimDispatch,
          "<= " + Num(std::int64_t{c.Wad.DispatchCount} - s.NumAnimDispatch),
          c.Offsets.Element(WadSection::StateChanges, k, offsetof(TWadStateChange, AnimDispatch)),
          "AnimDispatch " + Num(s.AnimDispatch) + " with NumAnimDispatch " + Num(s.NumAnimDispatch) +
              " runs past the end of Dispatches (DispatchCount " + Num(c.Wad.DispatchCount) +
              "); a rebuild refuses it");
}

// Walks the animation's commands the way a rebuild copies them and returns
// the words it would copy. The walk ends at the first command that cannot
// be taken whole, after reporting it.
std::int64_t WalkCommands(WadCheckContext& c, std::size_t a) {
    const TWadAnimation& anim = c.Wad.Animations[a];
    const std::int64_t size = c.Wad.CommandCount;
    std::int64_t words = 0;
    for (std::int64_t command = 0; command < anim.NumAnimCom; ++command) {
        const std::int64_t at = std::int64_t{anim.AnimCom} + words;
        const std::string which = "command " + Num(command) + " of " + Num(anim.NumAnimCom);
        if (at >= size) {
            c.Add(WadSeverity::Error, "Animation", std::int64_t(a), "AnimCom", anim.AnimCom, "< " + Num(size),
                  c.AnimationField(a, offsetof(TWadAnimation, AnimCom)),
                  "AnimCom " + Num(anim.AnimCom) + ": " + which + " would start at word " + Num(at) +
                      ", past the end of Commands (CommandCount " + Num(size) + "); a rebuild refuses it");
            break;
        }
        const std::uint16_t opcode = c.Wad.Commands[std::size_t(at)];
        const std::int64_t length = AnimCommandLength(opcode);
        const std::string word = "Commands[" + Num(at) + "]";
        const std::uint64_t offset = c.Offsets.Element(WadSection::Commands, std::uint64_t(at));
        if (length == 0) {
            // No length is defined for it, so no reader can tell where the next
            // command starts; a rebuild keeps nothing of the run from here on
            // while NumAnimCom still counts those commands.
            c.Add(WadSeverity::Error, "Animation", std::int64_t(a), word, opcode, "1 to 6", offset,
                  word + " holds opcode " + Num(opcode) + " (" + which + "), not one of 1 to 6, so no reader can tell " +
                      "where the next command starts; a rebuild drops it and the " +
                      Num(anim.NumAnimCom - command - 1) + " commands after it while NumAnimCom stays " +
                      Num(anim.NumAnimCom));
            break;
        }
        if (at + length > size) {
            c.Add(WadSeverity::Error, "Animation", std::int64_t(a), word, opcode, "ends by word " + Num(size), offset,
                  word + " holds opcode " + Num(opcode) + " (" + which + ", " + Num(length) +
                      " words), which ends past the end of Commands (CommandCount " + Num(size) + "); a rebuild refuses it");
            break;
        }
        words += length;
    }
    return words;
}

void ReportShortOffset(WadCheckContext& c, const char* record, std::int64_t index, const char* field,
                       std::int64_t value, std::uint64_t offset, const std::string& what) {
    c.Add(WadSeverity::Error, record, index, field, value, "<= " + Num(kMaxShortOffset), offset,
          std::string(field) + " " + Num(value) + " after re-packing is above " + Num(kMaxShortOffset) +
              ": a rebuild would place " + what + " beyond what the 16-bit field holds, so it refuses the WAD");
}

// The re-packed state changes are the animations' runs, in animation order,
// and each takes its dispatches in that order too. Prefix sums over the
// source state changes give every re-packed AnimDispatch without visiting a
// shared run once per owner.
void CheckRepackedDispatches(WadCheckContext& c) {
    const auto& changes = c.Wad.StateChanges;
    std::vector<std::int64_t> before(changes.size() + 1, 0); // dispatches of state changes [0, k)
    for (std::size_t k = 0; k < changes.size(); ++k) before[k + 1] = before[k] + changes[k].NumAnimDispatch;

    std::int64_t placed = 0;
    for (std::size_t a = 0; a < c.Wad.Animations.size(); ++a) {
        const TWadAnimation& anim = c.Wad.Animations[a];
        const std::size_t first = anim.StateChange, n = anim.NumStateChanges;
        if (n == 0 || !RunInside(anim.StateChange, anim.NumStateChanges, c.Wad.StateChangeCount)) continue;
        auto repacked = [&](std::size_t j) { return placed + before[first + j] - before[first]; };
        if (repacked(n - 1) > kMaxShortOffset) {
            // Offsets only grow along the run: find the first one past the limit.
            std::size_t lo = 0, hi = n - 1;
            while (lo < hi) {
                const std::size_t mid = (lo + hi) / 2;
                if (repacked(mid) > kMaxShortOffset) hi = mid; else lo = mid + 1;
            }
            const std::size_t k = first + lo;
            std::string what = "the dispatches of state change " + Num(std::int64_t(k)) + " (re-packed for " +
                               AnimationName(a) + ")";
            if (lo + 1 < n) what += " and of the " + Num(std::int64_t(n - lo - 1)) + " after it";
            ReportShortOffset(c, "StateChange", std::int64_t(k), "AnimDispatch", repacked(lo),
                              c.Offsets.Element(WadSection::StateChanges, k, offsetof(TWadStateChange, AnimDispatch)),
                              what);
        }
        placed += before[first + n] - before[first];
    }
}

} // namespace

void CheckRuns(WadCheckContext& c) {
    std::int64_t stateChanges = 0, commandWords = 0; // re-packed running totals, as a rebuild keeps them
    for (std::size_t a = 0; a < c.Wad.Animations.size(); ++a) {
        const TWadAnimation& anim = c.Wad.Animations[a];
        if (stateChanges > kMaxShortOffset)
            ReportShortOffset(c, "Animation", std::int64_t(a), "StateChange", stateChanges,
                              c.AnimationField(a, offsetof(TWadAnimation, StateChange)),
                              "the state changes of " + AnimationName(a));
        CheckStateChangeRun(c, a);
        stateChanges += anim.NumStateChanges;

        if (commandWords > kMaxShortOffset)
            ReportShortOffset(c, "Animation", std::int64_t(a), "AnimCom", commandWords,
                              c.AnimationField(a, offsetof(TWadAnimation, AnimCom)),
                              "the commands of " + AnimationName(a));
        commandWords += WalkCommands(c, a);
    }
    for (std::size_t k = 0; k < c.Wad.StateChanges.size(); ++k) CheckDispatchRun(c, k);
    CheckRepackedDispatches(c);
}

} // namespace wadcheck
