#include "PreviewTarget.h"

#include "outline/OutlineLayout.h"

#include <vector>

PreviewTarget PreviewTargetOf(const OutlineStore& store, OutlineStore::NodeIndex node) {
    // The line's ancestors from the root down: root, section header, item, ...
    std::vector<OutlineStore::NodeIndex> chain;
    for (OutlineStore::NodeIndex n = node; n != OutlineStore::kNoNode; n = store.Parent(n)) chain.push_back(n);
    if (chain.size() < 3) return {};
    const auto at = [&](std::size_t depth) { return chain[chain.size() - 1 - depth]; };
    const auto row = [&](std::size_t depth) { return static_cast<std::int32_t>(store.Row(at(depth))); };
    const auto section = static_cast<std::uint32_t>(row(1));
    if (section == RootRowOf(ItemKind::Movable)) return {PreviewTarget::Kind::Movable, row(2), 0};
    if (section == RootRowOf(ItemKind::StaticMesh)) return {PreviewTarget::Kind::Static, row(2), 0};
    if (section == RootRowOf(ItemKind::Animation)) return {PreviewTarget::Kind::Animation, row(2), 0};
    if (section == RootRowOf(RootItems::Keyframes)) {
        // Below an animation a keyframe's line holds its box, offset and
        // rotations; the line that says its keyframes leave the frame data
        // holds nothing and names no keyframe.
        if (chain.size() >= 4 && store.ChildCount(at(3)) > 0) return {PreviewTarget::Kind::Keyframe, row(2), row(3)};
        return {PreviewTarget::Kind::Animation, row(2), 0};
    }
    return {};
}
