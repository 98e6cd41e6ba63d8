/*
 * Holds the repairs of single values, predicts the whole sequence of them for a record, and
 * applies a listed one. ListRepairs runs the Repair functions on copies, in the outline's order,
 * and notes each change with its old and new value; ApplyRepair later writes the new value. The
 * order matters because one FrameEnd can be repaired twice, the second time from the value the
 * first repair left.
 */
#include "OutlineRepairs.h"

#include "Keyframes.h"
#include "MeshTree.h"
#include "PellomarError.h"
#include "WadOffsets.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <stdexcept>

namespace {

constexpr std::uint16_t kMissingFrameEnd = 65535;

// How many elements the outline walks: the count, never more than the array holds.
template <class Array>
std::size_t Walked(std::int32_t count, const Array& array) {
    // A negative count walks nothing, and a count of 12 over an array of 10 walks 10.
    return static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, static_cast<std::int64_t>(array.size())));
}

WadRepair AnimationRepair(WadRepairKind kind, const TWadOffsets& offsets, std::size_t index, std::uint16_t from,
                          std::uint16_t to) {
    return WadRepair{kind,
                     "Animation",
                     static_cast<std::int64_t>(index),
                     "FrameEnd",
                     from,
                     to,
                     kind == WadRepairKind::FrameEndBeforeStart,
                     offsets.Element(WadSection::Animations, index, offsetof(TWadAnimation, FrameEnd))};
}

} // namespace

std::uint64_t RepairedValueSize(const WadRepair& repair) {
    return repair.Kind == WadRepairKind::MeshTreeFlag ? sizeof(std::int32_t) : sizeof(TWadAnimation::FrameEnd);
}

bool RepairFrameEndBeforeStart(TWadAnimation& animation) {
    // Equal values pass, as an animation of one frame; FrameStart 10 with FrameEnd 4 gets FrameEnd
    // 10.
    if (animation.FrameStart <= animation.FrameEnd) return false;
    animation.FrameEnd = animation.FrameStart;
    return true;
}

bool RepairMeshTreeFlag(std::int32_t& flagWord) {
    if (!IsDamagedNestingFlag(flagWord)) return false;
    flagWord = kRepairedNestingFlag;
    return true;
}

bool RepairMissingFrameEnd(TWadAnimation& animation) {
    if (animation.FrameEnd != kMissingFrameEnd) return false;
    animation.FrameEnd = 0;
    return true;
}

namespace {

std::vector<WadRepair> ListRepairs(const TWad& wad) {
    const TWadOffsets offsets(wad);
    std::vector<WadRepair> repairs;
    const std::size_t animations = Walked(wad.AnimationCount, wad.Animations);

    // The animation section. Only FrameEnd changes, so each animation's value
    // after this step follows from the record again in step 3.
    auto afterSectionOne = [&](std::size_t a) {
        TWadAnimation animation = wad.Animations[a];
        RepairFrameEndBeforeStart(animation);
        return animation;
    };
    for (std::size_t a = 0; a < animations; ++a) {
        const TWadAnimation& loaded = wad.Animations[a];
        const TWadAnimation repaired = afterSectionOne(a);
        if (repaired.FrameEnd != loaded.FrameEnd)
            repairs.push_back(AnimationRepair(WadRepairKind::FrameEndBeforeStart, offsets, a, loaded.FrameEnd,
                                              repaired.FrameEnd));
    }

    // The mesh-tree section: the first word of every group is a flag.
    const std::size_t treeWords = Walked(wad.MeshTreeCount, wad.MeshTree);
    // Testing only the flag's own index takes in an unfinished last group: 9 words give flags at
    // 0, 4 and 8.
    for (std::size_t i = 0; i < treeWords; i += kMeshGroupWords) {
        std::int32_t flag = wad.MeshTree[i];
        if (!RepairMeshTreeFlag(flag)) continue;
        repairs.push_back(WadRepair{WadRepairKind::MeshTreeFlag, "MeshTree", static_cast<std::int64_t>(i),
                                    "NestingFlag", wad.MeshTree[i], flag, true,
                                    offsets.Element(WadSection::MeshTree, i)});
    }

    // The keyframe section, which stops at the first undefined keyframe count.
    for (std::size_t a = 0; a < animations; ++a) {
        TWadAnimation animation = afterSectionOne(a);
        // The old value is the one the first step left, not the loaded one. FrameStart 65535 with
        // FrameEnd 0 was listed there as 0 to 65535 and is listed here as 65535 to 0.
        const std::uint16_t before = animation.FrameEnd;
        if (RepairMissingFrameEnd(animation))
            repairs.push_back(
                AnimationRepair(WadRepairKind::FrameEndMissing, offsets, a, before, animation.FrameEnd));
        // Tested after the repair, which can change the answer. With FrameRate 0, FrameStart 0 and
        // FrameEnd 65535 become 0 and 0, which is defined; with FrameStart 5 the list ends here,
        // the repair just made included.
        if (!FrameCountDefined(animation)) break;
    }
    return repairs;
}

} // namespace

std::vector<WadRepair> ListOutlineRepairs(const TWad& wad) {
    return TranslateOutOfMemory([&] { return ListRepairs(wad); });
}

void ApplyRepair(TWad& wad, const WadRepair& repair) { ApplyRepair(wad.Animations, wad.MeshTree, repair); }

void ApplyRepair(std::span<TWadAnimation> animations, std::span<std::int32_t> meshTree, const WadRepair& repair) {
    const auto index = static_cast<std::size_t>(repair.Index);
    // Index counts words for a flag and animations otherwise, so the bound must come from the
    // matching array.
    const std::size_t size = repair.Kind == WadRepairKind::MeshTreeFlag ? meshTree.size() : animations.size();
    if (repair.Index < 0 || index >= size) throw std::logic_error("a repair names a value the record does not hold");
    switch (repair.Kind) {
    case WadRepairKind::FrameEndBeforeStart:
    case WadRepairKind::FrameEndMissing:
        // Holds when the repairs are applied in list order: for a FrameEnd repaired twice, the
        // second old value is the first new one.
        assert(animations[index].FrameEnd == repair.OldValue);
        animations[index].FrameEnd = static_cast<std::uint16_t>(repair.NewValue);
        break;
    case WadRepairKind::MeshTreeFlag:
        assert(meshTree[index] == repair.OldValue);
        meshTree[index] = static_cast<std::int32_t>(repair.NewValue);
        break;
    }
}
