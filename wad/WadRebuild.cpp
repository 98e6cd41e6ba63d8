#include "Wad.h"

#include "Keyframes.h"
#include "PellomarError.h"
#include "RecordInvariants.h"
#include "WadLayout.h"
#include "WadRules.h"
#include "WorkBudget.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <span>
#include <string>
#include <vector>

// The rebuild works in two passes over the animations. The first pass only
// reads the record: it plans with the rulebook (WadRules.h), which checks
// every run that the second pass will copy and sizes every re-packed
// section, so each refusal comes before any large allocation. The second
// pass fills fresh arrays, and only then are they moved into the record,
// which is why a refused or failed rebuild leaves the record exactly as it
// was. Both passes are linear in the data.

namespace {

// The plan: the rulebook's refusals, the first of which is thrown, and the
// sizes of the re-packed sections.
wadrules::RepackPlan PlanRebuild(const TWad& wad) {
    RequireSectionsInStep(wad);
    wadrules::FindingList refusals(wad, /*stopAtFirstRefusal=*/true);
    try {
        return wadrules::PlanRepack(wadrules::RuleRecord{wad, wad.Animations}, refusals);
    } catch (const wadrules::FirstRefusal& refusal) {
        throw PellomarError(FindingSubject(refusal.Finding) + ": " + refusal.Finding.Text);
    }
    // Each run starts at an offset of at most 65535 and holds at most
    // 4 x 65535 words, so the totals are far inside 32 bits; only Frames,
    // checked by the plan, can grow large.
}

std::int64_t FrameWordsOf(const TWadAnimation& a) {
    return std::int64_t{CopiedKeyframeCount(a)} * a.FrameSize;
}

// The sections a rebuild re-packs; they are built aside in a record of
// their own, whose other sections stay empty.
constexpr WadSection kRebuiltSections[] = {WadSection::Animations, WadSection::StateChanges, WadSection::Dispatches,
                                           WadSection::Commands,   WadSection::MeshTree,     WadSection::Frames};
using RebuiltSections = TWad;

template <class T>
void AppendRun(std::vector<T>& to, const std::vector<T>& from, std::size_t first, std::size_t count) {
    if (count == 0) return; // an empty run may name any start, even one past the end
    const auto begin = from.begin() + static_cast<std::ptrdiff_t>(first);
    to.insert(to.end(), begin, begin + static_cast<std::ptrdiff_t>(count));
}

RebuiltSections BuildSections(const TWad& wad, const wadrules::RepackPlan& plan) {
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
        const std::size_t first = std::size_t(KeyframeStartWord(from, 0));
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
    ForEachSection([&](const auto& row) {
        if (std::find(std::begin(kRebuiltSections), std::end(kRebuiltSections), row.Section) ==
            std::end(kRebuiltSections))
            return;
        if constexpr (!kIsPlainBlock<decltype(row.Array(wad))>) {
            row.Count(wad) = CountFor(row.Info, row.Array(sections));
            row.Array(wad) = std::move(row.Array(sections));
        }
    });
}

} // namespace

TRebuiltCounts RebuiltCounts(const TWad& wad) {
    const wadrules::RepackPlan plan = TranslateOutOfMemory([&] { return PlanRebuild(wad); });
    return {plan.StateChanges, plan.Dispatches, plan.Commands, plan.MeshTree, plan.Frames};
}

std::uint64_t RebuiltWadBytes(const TWad& wad) {
    const TRebuiltCounts plan = RebuiltCounts(wad);
    std::uint64_t bytes = SavedWadBytes(wad);
    const auto resize = [&](WadSection section, std::int32_t oldCount, std::int64_t newCount) {
        const std::uint64_t size = SectionInfo(section).ElementSize;
        bytes = bytes - static_cast<std::uint64_t>(std::max(oldCount, 0)) * size + static_cast<std::uint64_t>(newCount) * size;
    };
    resize(WadSection::StateChanges, wad.StateChangeCount, plan.StateChanges);
    resize(WadSection::Dispatches, wad.DispatchCount, plan.Dispatches);
    resize(WadSection::Commands, wad.CommandCount, plan.Commands);
    resize(WadSection::MeshTree, wad.MeshTreeCount, plan.MeshTree);
    resize(WadSection::Frames, wad.FrameWordCount, plan.Frames);
    return bytes;
}

TRebuildReport RebuildWad(TWad& wad) {
    // Only the animation sections and the mesh tree change; every other
    // section stays in the record untouched, so it need not be copied.
    return TranslateOutOfMemory([&] {
        const wadrules::RepackPlan plan = PlanRebuild(wad);
        RebuiltSections sections = BuildSections(wad, plan);
        InstallSections(wad, sections);
        return TRebuildReport{plan.FilledFrameWords, plan.FilledAnimations};
    });
}
