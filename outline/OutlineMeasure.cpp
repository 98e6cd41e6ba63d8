#include "OutlineMeasure.h"

#include "wad/Keyframes.h"
#include "wad/OutlineRepairs.h"
#include "wad/PellomarError.h"
#include "wad/Wad.h"

#include <algorithm>

namespace {

// The longest text a line of each kind can have: every number at its widest.
constexpr std::uint64_t kFieldText = 40;    // "# AnimDispatch Changes: -2147483648", "NumAnimDispatch: 65535"
constexpr std::uint64_t kMeshTreeText = 60; // "Mesh 00: (-2147483648,-2147483648,-2147483648,-2147483648)"
constexpr std::uint64_t kRotationText = 40; // "Mesh 00: $FFFFx$FFFF - X=359 Y=359 Z=359"
// What the store keeps for a line beside its text (node, row and cache
// entries), with room for the growth of its chunked arrays.
constexpr std::uint64_t kStoreBytesPerLine = 24;

class Tally {
public:
    // `count` lines of up to `text` characters at `depth`.
    void Add(std::uint64_t count, std::uint64_t text, std::uint64_t depth) {
        need_.Lines += count;
        need_.DumpBytes += count * (depth + text + 2);
        need_.MemoryBytes += count * (kStoreBytesPerLine + text);
    }
    const OutlineNeed& Need() const { return need_; }

private:
    OutlineNeed need_;
};

std::uint64_t Count(std::int32_t count) { return count > 0 ? static_cast<std::uint64_t>(count) : 0; }

// Mesh-tree lines: one for the first mesh and one per group of four words,
// an unfinished last group included. A mesh hangs one level deeper than the
// one before it at most, and only after a push (flag 2), so the depth of
// each line is bounded by the pushes before it.
void MeasureMeshTree(const TWad& wad, Tally& tally) {
    const std::uint64_t words = std::min<std::uint64_t>(Count(wad.MeshTreeCount), wad.MeshTree.size());
    if (words == 0) return;
    tally.Add(1, kMeshTreeText, 2); // "Mesh 00"
    std::uint64_t pushes = 0;
    for (std::uint64_t i = 0; i < words; i += 4) {
        tally.Add(1, kMeshTreeText, 3 + pushes);
        if (wad.MeshTree[i] == 2) ++pushes;
    }
}

// Keyframe lines: per animation its line, then per keyframe that lies inside
// Frames its thirteen lines of box and offset and one line per rotation
// entry (at most one per word after the ninth, and at least one), and one
// line for the first keyframe that does not.
void MeasureKeyframes(const TWad& wad, OutlineRepairs repairs, Tally& tally) {
    const std::uint64_t animations = std::min<std::uint64_t>(Count(wad.AnimationCount), wad.Animations.size());
    const auto frameWords = static_cast<std::int64_t>(std::min<std::uint64_t>(Count(wad.FrameWordCount), wad.Frames.size()));
    for (std::uint64_t a = 0; a < animations; ++a) {
        // The keyframe count follows FrameEnd as the build's repairs leave it.
        TWadAnimation animation = wad.Animations[a];
        if (repairs == OutlineRepairs::Apply) {
            RepairFrameEndBeforeStart(animation);
            RepairMissingFrameEnd(animation);
        }
        tally.Add(1, kFieldText, 2);
        std::int64_t keyframes = 0;
        try {
            keyframes = RealFrameCount(animation);
        } catch (const PellomarError&) {
            return; // the outline stops at this animation
        }
        if (keyframes <= 0) continue;
        const std::int64_t size = animation.FrameSize;
        const std::int64_t first = KeyframeStartWord(animation, 0);
        // Keyframe f can lie inside only while it starts inside Frames.
        std::int64_t inside = 0;
        if (first >= 0 && first < frameWords)
            inside = size == 0 ? keyframes : std::min(keyframes, (frameWords - 1 - first) / size + 1);
        const auto rotations = static_cast<std::uint64_t>(std::max<std::int64_t>(1, size - kFirstRotationWord));
        tally.Add(static_cast<std::uint64_t>(inside), 8, 3);               // "Frame 00"
        tally.Add(static_cast<std::uint64_t>(inside) * 3, 11, 4);          // the three headings
        tally.Add(static_cast<std::uint64_t>(inside) * 9, 10, 5);          // box and offset fields
        tally.Add(static_cast<std::uint64_t>(inside) * rotations, kRotationText, 5);
        if (inside < keyframes) tally.Add(1, kFieldText, 3); // "Frame NN: outside the frame data"
    }
}

OutlineNeed Measure(const TWad& wad, bool quickLoad, OutlineRepairs repairs) {
    Tally tally;
    tally.Add(1, 3, 0);           // "WAD"
    tally.Add(16, kFieldText, 1); // the lines below the root
    // Movables and static meshes are listed in both modes.
    tally.Add(Count(wad.MovableCount) * 7, kFieldText, 3);
    tally.Add(Count(wad.StaticMeshCount) * 16, kFieldText, 3);
    if (quickLoad) return tally.Need();
    tally.Add(Count(wad.MeshPointerCount), kFieldText, 2);
    tally.Add(Count(wad.AnimationCount) * 21, kFieldText, 3);
    tally.Add(Count(wad.StateChangeCount) * 4, kFieldText, 3);
    tally.Add(Count(wad.DispatchCount) * 5, kFieldText, 3);
    tally.Add(Count(wad.CommandCount), kFieldText, 2);
    MeasureMeshTree(wad, tally);
    MeasureKeyframes(wad, repairs, tally);
    return tally.Need();
}

} // namespace

OutlineNeed MeasureOutline(const TWad& wad, bool quickLoad, OutlineRepairs repairs) {
    return TranslateOutOfMemory([&] { return Measure(wad, quickLoad, repairs); });
}
