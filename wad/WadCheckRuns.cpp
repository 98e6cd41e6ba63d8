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
        auto which = [&] { return "command " + Num(command) + " of " + Num(anim.NumAnimCom); };
        if (at >= size) {
            c.Add(WadSeverity::Error, "Animation", std::int64_t(a), "AnimCom", anim.AnimCom, "< " + Num(size),
                  c.AnimationField(a, offsetof(TWadAnimation, AnimCom)),
                  "AnimCom " + Num(anim.AnimCom) + ": " + which() + " would start at word " + Num(at) +
                      ", past the end of Commands (CommandCount " + Num(size) + "); a rebuild refuses it");
            break;
        }
        const std::uint16_t opcode = c.Wad.Commands[std::size_t(at)];
        const std::int64_t length = AnimCommandLength(opcode);
        if (length != 0 && at + length <= size) {
            words += length;
            continue;
        }
        const std::string word = "Commands[" + Num(at) + "]";
        const std::uint64_t offset = c.Offsets.Element(WadSection::Commands, std::uint64_t(at));
        if (length == 0) {
            // No length is defined for it, so no reader can tell where the next
            // command starts; a rebuild keeps nothing of the run from here on
            // while NumAnimCom still counts those commands.
            c.Add(WadSeverity::Error, "Animation", std::int64_t(a), word, opcode, "1 to 6", offset,
                  word + " holds opcode " + Num(opcode) + " (" + which() + "), not one of 1 to 6, so no reader can tell " +
                      "where the next command starts; a rebuild drops it and the " +
                      Num(anim.NumAnimCom - command - 1) + " commands after it while NumAnimCom stays " +
                      Num(anim.NumAnimCom));
            break;
        }
        c.Add(WadSeverity::Error, "Animation", std::int64_t(a), word, opcode, "ends by word " + Num(size), offset,
              word + " holds opcode " + Num(opcode) + " (" + which() + ", " + Num(length) +
                  " words), which ends past the end of Commands (CommandCount " + Num(size) + "); a rebuild refuses it");
        break;
    }
    return words;
}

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
    void Report(WadCheckContext& c, const char* field, const char* owners) const {
        if (!Record) return;
        std::string text = std::string(field) + " " + Num(Value) + " after re-packing is above " +
                           Num(kMaxShortOffset) + ": a rebuild would place " + What +
                           " beyond what the 16-bit field holds, so it refuses the WAD";
        if (Later > 0) text += " (and so for the " + Num(Later) + " " + owners + " after it)";
        c.Add(WadSeverity::Error, Record, Index, field, Value, "<= " + Num(kMaxShortOffset), Offset, std::move(text));
    }
};

// The re-packed state changes are the animations' runs, in animation order,
// and each takes its dispatches in that order too. Prefix sums over the
// source state changes give every re-packed AnimDispatch without visiting a
// shared run once per owner.
void CheckRepackedDispatches(WadCheckContext& c) {
    const auto& changes = c.Wad.StateChanges;
    std::vector<std::int64_t> before(changes.size() + 1, 0); // dispatches of state changes [0, k)
    for (std::size_t k = 0; k < changes.size(); ++k) before[k + 1] = before[k] + changes[k].NumAnimDispatch;

    FirstOverflow overflow;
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
            overflow.See("StateChange", std::int64_t(k), repacked(lo),
                         c.Offsets.Element(WadSection::StateChanges, k, offsetof(TWadStateChange, AnimDispatch)),
                         [&] {
                             return "the dispatches of state change " + Num(std::int64_t(k)) + " (re-packed for " +
                                    AnimationName(a) + ")";
                         },
                         std::int64_t(n - lo - 1));
        }
        placed += before[first + n] - before[first];
    }
    overflow.Report(c, "AnimDispatch", "re-packed state changes");
}

} // namespace

void CheckRuns(WadCheckContext& c) {
    std::int64_t stateChanges = 0, commandWords = 0; // re-packed running totals, as a rebuild keeps them
    FirstOverflow stateOverflow, commandOverflow;
    for (std::size_t a = 0; a < c.Wad.Animations.size(); ++a) {
        const TWadAnimation& anim = c.Wad.Animations[a];
        if (stateChanges > kMaxShortOffset)
            stateOverflow.See("Animation", std::int64_t(a), stateChanges,
                              c.AnimationField(a, offsetof(TWadAnimation, StateChange)),
                              [&] { return "the state changes of " + AnimationName(a); });
        CheckStateChangeRun(c, a);
        stateChanges += anim.NumStateChanges;

        if (commandWords > kMaxShortOffset)
            commandOverflow.See("Animation", std::int64_t(a), commandWords,
                                c.AnimationField(a, offsetof(TWadAnimation, AnimCom)),
                                [&] { return "the commands of " + AnimationName(a); });
        commandWords += WalkCommands(c, a);
    }
    stateOverflow.Report(c, "StateChange", "animations");
    commandOverflow.Report(c, "AnimCom", "animations");
    for (std::size_t k = 0; k < c.Wad.StateChanges.size(); ++k) CheckDispatchRun(c, k);
    CheckRepackedDispatches(c);
}

} // namespace wadcheck
