/*
 * Translates between edit paths and outline lines in both directions, and composes a line's text
 * anew from the record. From a line to a path, the rows from the root down decide: the first gives
 * the section, the next ones the item and its field. From a path to a line, the value is looked up
 * by record and field, or reached row by row for keyframes, and the result is turned back into a
 * path to confirm it. Both directions need a sealed store, while the text needs the record alone.
 */
#include "EditLines.h"

#include "FieldEdit.h"

#include "outline/LineCompose.h"
#include "outline/OutlineLayout.h"
#include "outline/OutlinePlaces.h"
#include "wad/MeshTree.h"

#include <algorithm>

namespace {

using NodeIndex = OutlineStore::NodeIndex;

// Rows from the root down to `node`: the first `max` of them, and the depth.
int RowsOf(const OutlineStore& store, NodeIndex node, std::uint32_t* rows, int max) {
    // Two walks up: the first finds the depth, the second fills the rows from the deepest back to
    // the first. Rows past `max` are dropped but still counted, so a line seven levels down
    // returns 7 with only `max` rows filled. The root itself has depth 0 and no rows.
    int depth = 0;
    for (NodeIndex up = node; store.Parent(up) != OutlineStore::kNoNode; up = store.Parent(up)) ++depth;
    int at = depth;
    for (NodeIndex up = node; store.Parent(up) != OutlineStore::kNoNode; up = store.Parent(up))
        if (--at < max) rows[at] = store.Row(up);
    return depth;
}

// The row is signed so that a path's index can be passed as it is; negative or too large gives
// kNoNode. A kNoNode parent gives kNoNode too, which lets calls be nested without a check between
// them.
NodeIndex ChildAt(const OutlineStore& store, NodeIndex parent, std::int64_t row) {
    if (parent == OutlineStore::kNoNode || row < 0 || row >= std::int64_t{store.ChildCount(parent)}) return OutlineStore::kNoNode;
    return store.Child(parent, static_cast<std::uint32_t>(row));
}

// A path names a mesh-tree group's line whatever word of it it names.
EditPath LinePathOf(EditPath path) {
    // EditPathOfLine answers with part -1 for such a line, so a path to one word of the group
    // would never compare equal without this.
    if (path.Place == EditPlace::MeshTreeWord) path.Part = -1;
    return path;
}

} // namespace

std::optional<EditPath> EditPathOfLine(const OutlineStore& store, const TWad& wad, NodeIndex node) {
    // Node 0 is the root, which shows no value.
    if (!store.Sealed() || node == 0 || node >= store.Count()) return std::nullopt;
    std::uint32_t rows[5] = {};
    // Mesh-tree lines nest as deep as the meshes hang; the rows below the
    // fifth matter to no line.
    const int depth = RowsOf(store, node, rows, 5);
    if (rows[0] >= kRootLineCount) return std::nullopt;
    const OutlineRootLine& line = OutlineRootLines()[rows[0]];
    EditPath path;
    if (depth == 1) {
        if (line.Value == RootValue::None) return std::nullopt;
        path.Place = EditPlace::File;
        // The version has no section and takes -1; a count line takes its section's number.
        // ParseEditPath uses the same numbering.
        path.Index = line.Value == RootValue::Version ? -1 : static_cast<std::int64_t>(line.Section);
        return path;
    }
    if (line.Item != nullptr) {
        path.Item = line.Item->Kind;
        path.Index = rows[1];
        // A one-value item is its own line at depth 2. Items with field lines go on to the check
        // below, which turns the item's line away and takes only depth 3.
        if (depth == 2 && line.Item->ShowsValue) {
            path.Place = EditPlace::Word;
            return path;
        }
        if (depth != 3 || rows[2] >= line.Item->Fields.size()) return std::nullopt;
        path.Place = EditPlace::Field;
        path.Field = &line.Item->Fields[rows[2]];
        return path;
    }
    if (line.Items == RootItems::MeshTree) {
        // Groups hang below one another, so a row says nothing about a group's number. The line's
        // first word in the record does: with four words to a group, word 8 belongs to group 2.
        const LineValue value = ValueOfLine(store, wad, node);
        if (value.Record != "MeshTree" || value.Index < 0) return std::nullopt;
        path.Place = EditPlace::MeshTreeWord;
        path.Index = value.Index / static_cast<std::int64_t>(kMeshGroupWords);
        path.Part = -1;
        return path;
    }
    // The five rows are section, animation, keyframe, group and value. Group 0 is the box, 1 the
    // offset, 2 the rotations. Box and offset share one run of parts, so the offset's y (rows[3] =
    // 1, rows[4] = 1) becomes part BoxWords + 1.
    if (line.Items == RootItems::Keyframes && depth == 5) {
        path.Index = rows[1];
        path.Keyframe = rows[2];
        path.Part = rows[4];
        if (rows[3] == 0 && rows[4] < KeyframeLayout::BoxWords) path.Place = EditPlace::KeyframeWord;
        else if (rows[3] == 1 && rows[4] < 3) {
            path.Place = EditPlace::KeyframeWord;
            path.Part = KeyframeLayout::BoxWords + rows[4];
        } else if (rows[3] == 2) path.Place = EditPlace::Rotation;
        else return std::nullopt;
        return path;
    }
    return std::nullopt;
}

NodeIndex LineOfEditPath(const OutlineStore& store, const TWad& wad, const EditPath& path) {
    if (!store.Sealed() || store.Empty()) return OutlineStore::kNoNode;
    NodeIndex node = OutlineStore::kNoNode;
    switch (path.Place) {
    case EditPlace::File:
        node = LineOfValue(store, wad, "WAD", -1,
                           path.Index < 0 ? "Version" : kWadSections[static_cast<std::size_t>(path.Index)].CountField);
        break;
    case EditPlace::Field:
        node = LineOfValue(store, wad, ItemLayout(path.Item).Record, path.Index, path.Field->Name);
        break;
    case EditPlace::Word: node = LineOfValue(store, wad, ItemLayout(path.Item).Record, path.Index, ""); break;
    case EditPlace::MeshTreeWord:
        node = LineOfValue(store, wad, "MeshTree", path.Index * static_cast<std::int64_t>(kMeshGroupWords), "");
        break;
    case EditPlace::KeyframeWord:
    case EditPlace::Rotation: {
        // Keyframe lines are found by position, undoing the numbering in EditPathOfLine: part 7 is
        // at or above 6, so it leads to group 1, row 1, the offset's y. A missing line at one
        // level carries kNoNode through the rest.
        const NodeIndex header = ChildAt(store, 0, RootRowOf(RootItems::Keyframes));
        const NodeIndex frame = ChildAt(store, ChildAt(store, header, path.Index), path.Keyframe);
        const std::int64_t group = path.Place == EditPlace::Rotation ? 2 : path.Part < 6 ? 0 : 1;
        const std::int64_t row = path.Place == EditPlace::Rotation ? path.Part : path.Part < 6 ? path.Part : path.Part - 6;
        node = ChildAt(store, ChildAt(store, frame, group), row);
        break;
    }
    }
    if (node == OutlineStore::kNoNode) return node;
    // Only the very line of the value: a missing field line falls back to its item.
    const std::optional<EditPath> shown = EditPathOfLine(store, wad, node);
    return shown && *shown == LinePathOf(path) ? node : OutlineStore::kNoNode;
}

std::string EditLineText(const TWad& wad, const EditPath& path) {
    LineText line;
    switch (path.Place) {
    case EditPlace::File: {
        const auto& roots = OutlineRootLines();
        const auto root = std::find_if(roots.begin(), roots.end(), [&](const OutlineRootLine& r) {
            return path.Index < 0 ? r.Value == RootValue::Version
                                  : r.Value != RootValue::None && r.Value != RootValue::Version &&
                                        r.Section == static_cast<WadSection>(path.Index);
        });
        ComposeValueLine(line, root->Text, RootLineValue(*root, wad));
        break;
    }
    case EditPlace::Field: {
        EditValueText(wad, path); // refuses an element the record does not hold
        const void* element = ItemElement(wad, path.Item, static_cast<std::size_t>(path.Index));
        ComposeValueLine(line, path.Field->Label, path.Field->Value(element));
        break;
    }
    case EditPlace::Word:
        // Called for its refusal only: the text is dropped, but an element the record lacks must
        // throw before it is read below.
        EditValueText(wad, path);
        ComposeItemLine(line, ItemLayout(path.Item), static_cast<std::size_t>(path.Index),
                        ItemValue(wad, path.Item, static_cast<std::size_t>(path.Index)));
        break;
    case EditPlace::MeshTreeWord: {
        EditValueText(wad, path);
        // The check above comes first because four words are read from here without another one.
        const std::size_t first = MeshGroupFirstWord(static_cast<std::size_t>(path.Index));
        const std::int32_t words[4] = {wad.MeshTree[first], wad.MeshTree[first + 1], wad.MeshTree[first + 2],
                                       wad.MeshTree[first + 3]};
        // Group g describes mesh g + 1: "Mesh 00" is the first mesh, hung from nothing.
        ComposeMeshGroupLine(line, static_cast<std::int32_t>(path.Index + 1), words);
        break;
    }
    case EditPlace::KeyframeWord:
        ComposeKeyframeWordLine(line, static_cast<std::size_t>(path.Part), KeyframeWordOf(wad, path));
        break;
    case EditPlace::Rotation: {
        const RotationEntry entry = RotationEntryOf(wad, path);
        ComposeRotationLine(line, static_cast<std::int32_t>(path.Part), entry.First, entry.Second);
        break;
    }
    }
    // Copied into a string of its own, since `line` ends with this function.
    return std::string(line.View());
}
