#include "VornWadUnit.h"

#include "Keyframes.h"
#include "PellomarError.h"
#include "SectionFit.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <vector>

// The rebuild works in two passes over the animations. The first pass only
// reads the record: it checks every run that the second pass will copy and
// sizes every re-packed section, so each refusal comes before any large
// allocation. The second pass fills fresh arrays, and only then are they
// moved into the record, which is why a refused or failed rebuild leaves
// the record exactly as it was. Both passes are linear in the data.

namespace {

// Largest re-packed index that the 16-bit StateChange, AnimDispatch and AnimCom fields hold.
constexpr std::int64_t kMaxShortOffset = std::numeric_limits<std::uint16_t>::max();
constexpr std::int64_t kMaxInt32 = std::numeric_limits<std::int32_t>::max();

[[noreturn]] void Refuse(const std::string& what) { throw PellomarError("Cannot rebuild the WAD: " + what); }

std::string Num(std::int64_t v) { return std::to_string(v); }
std::string AnimationName(std::size_t index) { return "animation " + Num(std::int64_t(index)); }

void RequireShortOffset(std::int64_t offset, const std::string& owner, const char* field, const char* section) {
    if (offset <= kMaxShortOffset) return;
    Refuse(owner + " would start at " + section + " index " + Num(offset) + ", beyond the " +
           Num(kMaxShortOffset) + " that " + field + " can hold");
}

// A run of `count` elements from `first` must lie inside the section; an
// empty run reads nothing and so never leaves it.
void RequireRunInside(std::int64_t first, std::int64_t count, std::int32_t sectionCount, const std::string& owner,
                      const char* what, const char* section, const char* countField) {
    if (count == 0 || first + count <= sectionCount) return;
    Refuse(owner + " takes " + what + " " + Num(first) + " to " + Num(first + count - 1) + ", past the end of " +
           section + " (" + countField + " " + Num(sectionCount) + ")");
}

// Sizes of the re-packed sections and what the second pass needs per animation.
struct RebuildPlan {
    std::int64_t StateChanges = 0;
    std::int64_t Dispatches = 0;
    std::int64_t Commands = 0;
    std::int64_t MeshTree = 0;
    std::int64_t Frames = 0; // words
    std::int64_t FilledFrameWords = 0;
    std::int64_t FilledAnimations = 0;
    std::vector<std::uint32_t> CommandWords; // per animation, after a zero-length opcode cuts its run
};

std::int64_t FrameWordsOf(const TWadAnimation& a) {
    return std::int64_t{StoredFrameCount(a)} * a.FrameSize;
}

// Words the animation's commands take, walking them as the copy does: a
// zero-length opcode ends the walk, because every later repetition would
// read that same word again and copy nothing.
std::uint32_t CommandRunWords(const TWad& wad, std::size_t index) {
    const TWadAnimation& a = wad.Animations[index];
    const std::int64_t start = a.AnimCom;
    std::int64_t words = 0;
    for (std::uint32_t command = 0; command < a.NumAnimCom; ++command) {
        const std::int64_t at = start + words;
        if (at >= wad.CommandCount)
            Refuse(AnimationName(index) + ": its command " + Num(command) + " would start at word " + Num(at) +
                   ", past the end of Commands (CommandCount " + Num(wad.CommandCount) + ")");
        const std::uint16_t opcode = wad.Commands[std::size_t(at)];
        const std::uint32_t length = AnimCommandLength(opcode);
        if (length == 0) break;
        if (at + length > wad.CommandCount)
            Refuse(AnimationName(index) + ": its command " + Num(command) + " (opcode " + Num(opcode) + ", " +
                   Num(length) + " words) at word " + Num(at) + " ends past the end of Commands (CommandCount " +
                   Num(wad.CommandCount) + ")");
        words += length;
    }
    return static_cast<std::uint32_t>(words);
}

void PlanAnimation(const TWad& wad, std::size_t index, RebuildPlan& plan) {
    const TWadAnimation& a = wad.Animations[index];
    const std::string owner = AnimationName(index);
    if (!FrameCountDefined(a))
        Refuse(owner + " has FrameRate 0 while FrameStart " + Num(a.FrameStart) + " differs from FrameEnd " +
               Num(a.FrameEnd) + ", so its number of keyframes in Frames is undefined");
    if (a.FrameOffset < 0)
        Refuse(owner + " has a negative FrameOffset (" + Num(a.FrameOffset) + ") into Frames");

    RequireShortOffset(plan.StateChanges, owner, "StateChange", "StateChanges");
    RequireRunInside(a.StateChange, a.NumStateChanges, wad.StateChangeCount, owner, "state changes", "StateChanges",
                     "StateChangeCount");
    plan.StateChanges += a.NumStateChanges;

    RequireShortOffset(plan.Commands, owner, "AnimCom", "Commands");
    const std::uint32_t commandWords = CommandRunWords(wad, index);
    plan.CommandWords.push_back(commandWords);
    plan.Commands += commandWords;

    // Keyframe words past the end of Frames are not refused: stock WADs ask
    // for them (the count rounds up past the last stored keyframe), and they
    // come out as 0.
    const std::int64_t words = FrameWordsOf(a);
    const std::int64_t first = a.FrameOffset / 2;
    const std::int64_t stored = std::clamp<std::int64_t>(wad.FrameWordCount - first, 0, words);
    plan.FilledFrameWords += words - stored;
    if (words > stored) ++plan.FilledAnimations;
    plan.Frames += words;
    if (2 * plan.Frames > kMaxInt32)
        Refuse("the re-packed Frames would hold more than " + Num(kMaxInt32 / 2) + " words (up to " + owner +
               "), more than a FrameOffset can address");
}

// The re-packed state changes are the animations' runs in animation order;
// each of them in turn takes its own run of dispatches.
void PlanDispatches(const TWad& wad, RebuildPlan& plan) {
    for (std::size_t index = 0; index < std::size_t(wad.AnimationCount); ++index) {
        const TWadAnimation& a = wad.Animations[index];
        for (std::size_t j = 0; j < a.NumStateChanges; ++j) {
            const std::size_t source = a.StateChange + j;
            const TWadStateChange& s = wad.StateChanges[source];
            const std::string owner = "state change " + Num(std::int64_t(source)) + " (of " + AnimationName(index) + ")";
            RequireShortOffset(plan.Dispatches, owner, "AnimDispatch", "Dispatches");
            RequireRunInside(s.AnimDispatch, s.NumAnimDispatch, wad.DispatchCount, owner, "dispatches", "Dispatches",
                             "DispatchCount");
            plan.Dispatches += s.NumAnimDispatch;
        }
    }
}

RebuildPlan PlanRebuild(const TWad& wad) {
    RequireCountFits(WadSection::Animations, wad.AnimationCount, wad.Animations);
    RequireCountFits(WadSection::StateChanges, wad.StateChangeCount, wad.StateChanges);
    RequireCountFits(WadSection::Dispatches, wad.DispatchCount, wad.Dispatches);
    RequireCountFits(WadSection::Commands, wad.CommandCount, wad.Commands);
    RequireCountFits(WadSection::MeshTree, wad.MeshTreeCount, wad.MeshTree);
    RequireCountFits(WadSection::Frames, wad.FrameWordCount, wad.Frames);

    RebuildPlan plan;
    // The mesh tree holds a group of four words for every mesh but the first.
    plan.MeshTree = (std::int64_t{wad.MeshPointerCount} - 1) * 4;
    if (plan.MeshTree < 0)
        throw PellomarError("Range check error: MeshPointerCount is " + Num(wad.MeshPointerCount) +
                            ", so the rebuilt mesh tree would need " + Num(plan.MeshTree) + " words");
    if (plan.MeshTree > kMaxInt32)
        Refuse("MeshPointerCount " + Num(wad.MeshPointerCount) + " needs a mesh tree of " + Num(plan.MeshTree) +
               " words, more than MeshTreeCount can hold");

    plan.CommandWords.reserve(std::size_t(wad.AnimationCount));
    for (std::size_t index = 0; index < std::size_t(wad.AnimationCount); ++index) PlanAnimation(wad, index, plan);
    PlanDispatches(wad, plan);
    // Each run starts at an offset of at most 65535 and holds at most
    // 4 x 65535 words, so these totals are far inside 32 bits; only Frames,
    // checked above, can grow large.
    return plan;
}

// The re-packed sections, built aside from the record.
struct RebuiltSections {
    std::vector<TWadAnimation> Animations;
    std::vector<TWadStateChange> StateChanges;
    std::vector<TWadDispatch> Dispatches;
    std::vector<std::uint16_t> Commands;
    std::vector<std::int32_t> MeshTree;
    std::vector<std::uint16_t> Frames;
};

template <class T>
void AppendRun(std::vector<T>& to, const std::vector<T>& from, std::size_t first, std::size_t count) {
    if (count == 0) return; // an empty run may name any start, even one past the end
    const auto begin = from.begin() + static_cast<std::ptrdiff_t>(first);
    to.insert(to.end(), begin, begin + static_cast<std::ptrdiff_t>(count));
}

RebuiltSections BuildSections(const TWad& wad, const RebuildPlan& plan) {
    RebuiltSections out;
    const std::size_t animationCount = std::size_t(wad.AnimationCount);
    out.Animations.assign(wad.Animations.begin(), wad.Animations.begin() + static_cast<std::ptrdiff_t>(animationCount));
    out.StateChanges.reserve(std::size_t(plan.StateChanges));
    out.Dispatches.reserve(std::size_t(plan.Dispatches));
    out.Commands.reserve(std::size_t(plan.Commands));
    out.MeshTree.assign(std::size_t(plan.MeshTree), 0);
    out.Frames.reserve(std::size_t(plan.Frames));

    for (std::size_t index = 0; index < animationCount; ++index) {
        TWadAnimation& a = out.Animations[index];
        const TWadAnimation& from = wad.Animations[index];

        a.StateChange = static_cast<std::uint16_t>(out.StateChanges.size());
        AppendRun(out.StateChanges, wad.StateChanges, from.StateChange, from.NumStateChanges);

        a.AnimCom = static_cast<std::uint16_t>(out.Commands.size());
        AppendRun(out.Commands, wad.Commands, from.AnimCom, plan.CommandWords[index]);

        const std::size_t words = std::size_t(FrameWordsOf(from));
        const std::size_t first = std::size_t(from.FrameOffset / 2);
        const std::size_t held = std::size_t(wad.FrameWordCount);
        const std::size_t stored = first < held ? std::min(words, held - first) : 0;
        a.FrameOffset = static_cast<std::int32_t>(2 * out.Frames.size());
        AppendRun(out.Frames, wad.Frames, first, stored);
        out.Frames.insert(out.Frames.end(), words - stored, 0); // the words past the end of Frames
    }

    for (TWadStateChange& s : out.StateChanges) {
        const std::size_t first = s.AnimDispatch;
        s.AnimDispatch = static_cast<std::uint16_t>(out.Dispatches.size());
        AppendRun(out.Dispatches, wad.Dispatches, first, s.NumAnimDispatch);
    }

    const std::size_t keptTree = std::min(std::size_t(wad.MeshTreeCount), out.MeshTree.size());
    std::copy_n(wad.MeshTree.begin(), keptTree, out.MeshTree.begin());
    return out;
}

// Moves only; cannot fail, so the record changes all at once or not at all.
void InstallSections(TWad& wad, RebuiltSections& sections) noexcept {
    wad.Animations = std::move(sections.Animations);
    wad.StateChangeCount = static_cast<std::int32_t>(sections.StateChanges.size());
    wad.StateChanges = std::move(sections.StateChanges);
    wad.DispatchCount = static_cast<std::int32_t>(sections.Dispatches.size());
    wad.Dispatches = std::move(sections.Dispatches);
    wad.CommandCount = static_cast<std::int32_t>(sections.Commands.size());
    wad.Commands = std::move(sections.Commands);
    wad.MeshTreeCount = static_cast<std::int32_t>(sections.MeshTree.size());
    wad.MeshTree = std::move(sections.MeshTree);
    wad.FrameWordCount = static_cast<std::int32_t>(sections.Frames.size());
    wad.Frames = std::move(sections.Frames);
}

} // namespace

TRebuildReport RebuildWad(TWad& wad) {
    // Only the animation sections and the mesh tree change; every other
    // section stays in the record untouched, so it need not be copied.
    try {
        const RebuildPlan plan = PlanRebuild(wad);
        RebuiltSections sections = BuildSections(wad, plan);
        InstallSections(wad, sections);
        return TRebuildReport{plan.FilledFrameWords, plan.FilledAnimations};
    } catch (const std::bad_alloc&) {
        throw PellomarError("Out of memory");
    } catch (const std::length_error&) {
        throw PellomarError("Out of memory");
    }
}
