#include "preview/PreviewTarget.h"

#include <string_view>
#include <vector>

PreviewTarget PreviewTargetOf(const OutlineStore& store, OutlineStore::NodeIndex node) {
    // The line's ancestors from the root down: root, section header, item, ...
    std::vector<OutlineStore::NodeIndex> chain;
    for (OutlineStore::NodeIndex n = node; n != OutlineStore::kNoNode; n = store.Parent(n)) chain.push_back(n);
    if (chain.size() < 3) return {};
    const auto at = [&](std::size_t depth) { return chain[chain.size() - 1 - depth]; };
    const std::string_view header = store.Text(at(1));
    const auto row = [&](std::size_t depth) { return static_cast<std::int32_t>(store.Row(at(depth))); };
    if (header.starts_with("# Movables: ")) return {PreviewTarget::Kind::Movable, row(2), 0};
    if (header.starts_with("# StaticMesh: ")) return {PreviewTarget::Kind::Static, row(2), 0};
    if (header.starts_with("# Animations: ")) return {PreviewTarget::Kind::Animation, row(2), 0};
    if (header.starts_with("# Frames: ")) {
        // A keyframe's lines start with "Frame "; the last line of an animation
        // may say that its keyframes leave the frame data, and names no keyframe.
        if (chain.size() >= 4 && store.Text(at(3)).starts_with("Frame ") &&
            store.Text(at(3)).find(':') == std::string_view::npos)
            return {PreviewTarget::Kind::Keyframe, row(2), row(3)};
        return {PreviewTarget::Kind::Animation, row(2), 0};
    }
    return {};
}
