/*
 * Turns a line of the outline into the file position of the value it shows. Each line directly
 * below the root updates the remembered section, and deeper lines are judged by it, so asking out
 * of outline order gives wrong answers. The returned text lives in one member string that the next
 * call may overwrite.
 */
#include "LineOffsets.h"

#include "EditLines.h"

#include "outline/MeshTreeNesting.h"
#include "outline/OutlineLayout.h"
#include "outline/OutlinePlaces.h"
#include "wad/MeshTree.h"

std::string_view LineOffsets::PrefixOf(OutlineStore::NodeIndex node) {
    if (node == 0) return {};
    if (store_.Parent(node) == 0) {
        rootLine_ = node;
        inMeshTree_ = store_.Row(node) == RootRowOf(RootItems::MeshTree);
    }
    if (inMeshTree_ && node != rootLine_) return MeshTreeLine(node - rootLine_);
    if (!EditPathOfLine(store_, wad_, node)) return {};
    const LineValue value = ValueOfLine(store_, wad_, node);
    return value.Size == 0 ? std::string_view() : Prefix(value.Offset, value.Size);
}

// The line `after` lines past the mesh tree's header: "Mesh 00", then the groups' lines.
std::string_view LineOffsets::MeshTreeLine(std::uint64_t after) {
    if (after < 2) return {};
    if (!groupOfLine_) {
        groupOfLine_.emplace();
        MeshTreeLines::Walk(wad_.MeshTree, [&](std::int64_t group, std::int64_t) {
            groupOfLine_->push_back(group);
            return true;
        });
    }
    if (after - 2 >= groupOfLine_->size()) return {};
    const auto group = static_cast<std::uint64_t>((*groupOfLine_)[after - 2]);
    return Prefix(offsets_.Element(WadSection::MeshTree, MeshGroupFirstWord(group)), 4 * kMeshGroupWords);
}

std::string_view LineOffsets::Prefix(std::uint64_t offset, std::uint64_t size) {
    text_ = "@" + std::to_string(offset) + ":" + std::to_string(size) + " ";
    return text_;
}
