#include "RebuiltOutlineMeasure.h"

#include "wad/Keyframes.h"
#include "wad/PellomarError.h"
#include "wad/RepairedWad.h"
#include "wad/Wad.h"
#include "wad/WorkBudget.h"

#include <algorithm>

namespace {

// A line of the store beside its text: its node, its entry in its parent's
// index and its share of the rank bits (the chunks' slack is in the
// record's own measure); and the longest texts.
constexpr std::uint64_t kStoreBytesPerLine = 17;
constexpr std::uint64_t kLongestText = 60; // "Mesh 00: (-2147483648,-2147483648,-2147483648,-2147483648)"
constexpr std::uint64_t kLinesPerKeyframe = 1 + 3 + 9; // "Frame NN", three headings, box and offset
// Their texts: "Frame NN", "BoundingBox", "Offset", "Rotations", nine "X1: -32768" at most.
constexpr std::uint64_t kKeyframeText = 8 + 11 + 6 + 9 + 9 * 10;
constexpr std::uint64_t kRotationText = 39; // "Mesh NN: " and a rotation, 30 characters

std::uint64_t Growth(std::int64_t after, std::int32_t before, std::uint64_t linesEach) {
    return after > before ? static_cast<std::uint64_t>(after - std::max(before, 0)) * linesEach : 0;
}

} // namespace

OutlineNeed MeasureRebuiltOutline(const TWad& wad) {
    return TranslateOutOfMemory([&] {
        // The rebuild re-packs the record as the outline's repairs leave it.
        const RepairedWad repaired(wad);
        return MeasureRebuiltOutline(repaired.View(), MeasureOutline(wad, false, OutlineRepairs::Apply));
    });
}

OutlineNeed MeasureRebuiltOutline(const RecordView& view, OutlineNeed ownOutline) {
    return TranslateOutOfMemory([&] {
        const TWad& wad = view.Wad;
        const TRebuiltCounts counts = RebuiltCounts(view);
        OutlineNeed need = ownOutline;
        std::uint64_t lines = Growth(counts.StateChanges, wad.StateChangeCount, 4) +
                              Growth(counts.Dispatches, wad.DispatchCount, 5) +
                              Growth(counts.Commands, wad.CommandCount, 1) +
                              Growth(counts.MeshTree / 4 + 1, wad.MeshTreeCount / 4, 1);
        std::uint64_t keyframeLines = 0, keyframeBytes = 0;
        const std::size_t animations = std::min<std::size_t>(std::max(wad.AnimationCount, 0), view.Animations.size());
        for (std::size_t a = 0; a < animations; ++a) {
            const TWadAnimation& animation = view.Animations[a];
            const std::int64_t keyframes = CopiedKeyframeCount(animation); // the plan refused undefined counts
            if (keyframes <= 0) continue;
            const std::int64_t rotations = std::max<std::int64_t>(1, animation.FrameSize - kFirstRotationWord);
            const auto k = static_cast<std::uint64_t>(keyframes), r = static_cast<std::uint64_t>(rotations);
            keyframeLines += k * (kLinesPerKeyframe + r);
            keyframeBytes += k * (kLinesPerKeyframe * kStoreBytesPerLine + kKeyframeText +
                                  r * (kStoreBytesPerLine + kRotationText));
        }
        need.Lines += lines + keyframeLines;
        need.MemoryBytes += lines * (kStoreBytesPerLine + kLongestText) + keyframeBytes;
        need.DumpBytes = 0; // the rebuild writes no dump
        return need;
    });
}
