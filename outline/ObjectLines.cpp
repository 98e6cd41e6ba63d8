#include "ObjectLines.h"

#include "OutlineLayout.h"
#include "FoldedText.h"

#include "wad/SlotNames.h"

namespace {

// The header line of a section below the root, or kNoNode when the outline has none.
OutlineStore::NodeIndex SectionLine(const OutlineStore& store, std::uint32_t row) {
    if (store.Empty() || !store.Sealed() || row >= store.ChildCount(0)) return OutlineStore::kNoNode;
    return store.Child(0, row);
}

template <class Each>
void ForEachObjectLine(const OutlineStore& store, const TWad& wad, Each&& each) {
    const OutlineStore::NodeIndex movables = SectionLine(store, RootRowOf(ItemKind::Movable));
    if (movables != OutlineStore::kNoNode)
        for (std::uint32_t m = 0; m < store.ChildCount(movables) && m < wad.Movables.size(); ++m)
            each(store.Child(movables, m), MovableSlotName(wad.Movables[m].ObjectId));
    const OutlineStore::NodeIndex statics = SectionLine(store, RootRowOf(ItemKind::StaticMesh));
    if (statics != OutlineStore::kNoNode)
        for (std::uint32_t s = 0; s < store.ChildCount(statics) && s < wad.StaticMeshes.size(); ++s)
            each(store.Child(statics, s), StaticSlotName(wad.StaticMeshes[s].IdObj));
}

} // namespace

std::string_view SlotNameOfLine(const OutlineStore& store, const TWad& wad, OutlineStore::NodeIndex node) {
    if (store.Empty() || !store.Sealed() || node == 0 || node >= store.Count()) return {};
    // An object's own line is a child of a section header, which is a child of the root.
    const OutlineStore::NodeIndex section = store.Parent(node);
    if (section == OutlineStore::kNoNode || store.Parent(section) != 0) return {};
    const std::uint32_t row = store.Row(node);
    if (store.Row(section) == RootRowOf(ItemKind::Movable))
        return row < wad.Movables.size() ? MovableSlotName(wad.Movables[row].ObjectId) : std::string_view();
    if (store.Row(section) == RootRowOf(ItemKind::StaticMesh))
        return row < wad.StaticMeshes.size() ? StaticSlotName(wad.StaticMeshes[row].IdObj) : std::string_view();
    return {};
}

std::vector<OutlineStore::NodeIndex> LinesOfObjectsNamed(const OutlineStore& store, const TWad& wad,
                                                         std::string_view folded) {
    std::vector<OutlineStore::NodeIndex> lines;
    if (folded.empty()) return lines;
    // The movables' section comes before the static meshes', each in index order: pre-order already.
    ForEachObjectLine(store, wad, [&](OutlineStore::NodeIndex line, std::string_view name) {
        if (!name.empty() && ContainsFolded(name, folded)) lines.push_back(line);
    });
    return lines;
}
