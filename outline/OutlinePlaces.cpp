#include "OutlinePlaces.h"

#include "MeshTreeNesting.h"

#include "wad/Endian.h"
#include "wad/Keyframes.h"
#include "wad/MeshTree.h"
#include "wad/WadOffsets.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace {

using NodeIndex = OutlineStore::NodeIndex;

// What the places need of a root line: the record of its items, whether it
// shows a count, and the section it describes.
struct RootPlace {
    // Empty also for a root line without items, so an empty name must not be looked up as a
    // record.
    std::string_view Record; // the record its items are named by, or "" for none
    bool ShowsCount;
    WadSection Section;
    bool IsVersion;
};
// `row` must be below kRootLineCount, as it indexes the table unchecked; the loops below keep to
// that, and ValueOfLine tests its row first.
RootPlace PlaceOfRootLine(std::uint32_t row) {
    const OutlineRootLine& line = OutlineRootLines()[row];
    std::string_view record;
    if (line.Item != nullptr) record = line.Item->Record;
    else if (line.Items == RootItems::MeshTree) record = "MeshTree";
    else if (line.Items == RootItems::Keyframes) record = "Frames";
    // The mesh data size counts as a count here, so its line is found by its count field and shows
    // that number's bytes.
    return {record, line.Value == RootValue::Count || line.Value == RootValue::MeshDataSize, line.Section,
            line.Value == RootValue::Version};
}
const char* CountFieldOf(const RootPlace& line) { return line.ShowsCount ? SectionInfo(line.Section).CountField : ""; }

int RootRowOfRecord(std::string_view record) {
    // Without the test for an empty name, "" would match the first root line that has no items.
    for (std::uint32_t row = 0; row < kRootLineCount; ++row)
        if (!record.empty() && record == PlaceOfRootLine(row).Record) return static_cast<int>(row);
    return -1;
}

// The line that stands for a section's contents without showing them ("***").
int RootRowOfContents(WadSection section) {
    for (std::uint32_t row = 0; row < kRootLineCount; ++row) {
        const RootPlace line = PlaceOfRootLine(row);
        // Count lines and the version line are passed over, so a section that also has a count
        // line still gives its contents line.
        if (!line.ShowsCount && !line.IsVersion && line.Section == section) return static_cast<int>(row);
    }
    return -1;
}

int RootRowOfCount(std::string_view field) {
    for (std::uint32_t row = 0; row < kRootLineCount; ++row) {
        const RootPlace line = PlaceOfRootLine(row);
        if (line.ShowsCount && field == CountFieldOf(line)) return static_cast<int>(row);
        // The version is no section's count and so has no CountField; it is matched by its fixed
        // name.
        if (line.IsVersion && field == "Version") return static_cast<int>(row);
    }
    return -1;
}

// The position in `fields` serves directly as the child row under an item, so the outline must add
// field lines in this same order.
int FieldRow(std::span<const OutlineField> fields, std::string_view field) {
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (field == fields[i].Name) return static_cast<int>(i);
    return -1;
}

// The mesh-tree section's lines, all added one after the other: "Mesh 00"
// and then one line per group that gets one (MeshTreeNesting.h), up to the
// next root line.
struct MeshTreeSpan {
    NodeIndex MeshZero = OutlineStore::kNoNode;
    std::int64_t Lines = 0; // after "Mesh 00"
};

// Relies on pre-order: everything under `header` lies between it and the next root line, or the
// end of the store for the last one. With "Mesh 00" at node 100 and the next root line at 140, 39
// lines follow "Mesh 00". A header without children gives kNoNode and 0 lines.
MeshTreeSpan MeshTreeLinesOf(const OutlineStore& store, NodeIndex header) {
    if (store.ChildCount(header) == 0) return {};
    const NodeIndex root = 0;
    const std::uint32_t row = store.Row(header);
    const std::size_t end = row + 1 < store.ChildCount(root) ? store.Child(root, row + 1) : store.Count();
    const NodeIndex meshZero = store.Child(header, 0);
    return {meshZero, static_cast<std::int64_t>(end) - std::int64_t{meshZero} - 1};
}

std::span<const std::int32_t> MeshTreeWords(const TWad& wad) {
    // The shorter of the array and the declared count wins, and a negative count becomes 0 before
    // the cast to an unsigned size.
    return {wad.MeshTree.data(), std::min<std::size_t>(wad.MeshTree.size(),
                                                       static_cast<std::size_t>(std::max(wad.MeshTreeCount, 0)))};
}

NodeIndex MeshGroupLine(const OutlineStore& store, const TWad& wad, NodeIndex header, std::int64_t group) {
    const MeshTreeSpan span = MeshTreeLinesOf(store, header);
    if (span.MeshZero == OutlineStore::kNoNode) return header;
    // The result counts from the line after "Mesh 00", hence the + 1 below; a negative one means
    // the group has no line of its own, and "Mesh 00" stands in for it.
    const std::int64_t line = MeshTreeLines::LineOfGroup(MeshTreeWords(wad), group, span.Lines);
    return line < 0 ? span.MeshZero : static_cast<NodeIndex>(span.MeshZero + 1 + line);
}

// Appends `size` bytes in hex, each after a space unless `out` is empty, so
// that values appended one after the other read as one row of bytes.
void AppendHex(std::string& out, const std::uint8_t* bytes, std::size_t size) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < size; ++i) {
        if (!out.empty()) out += ' ';
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
}

// Appends the bytes of one value of `size` bytes as the file holds them (little-endian).
template <class T>
void AppendFileBytes(std::string& out, const T& value, std::size_t offset, std::size_t size) {
    std::uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    if constexpr (!kHostIsLittleEndian) std::reverse(bytes + offset, bytes + offset + size);
    AppendHex(out, bytes + offset, size);
}

template <class T>
std::string FileBytes(const T& value, std::size_t offset, std::size_t size) {
    std::string out;
    AppendFileBytes(out, value, offset, size);
    return out;
}

template <class Array>
bool Holds(const Array& array, std::int64_t index) {
    // Takes a signed index so that computed positions, which can be negative, may be tested before
    // they are cast.
    return index >= 0 && static_cast<std::uint64_t>(index) < array.size();
}

// The word `field` names in Frames ("Frames[868]": word 868 of the whole
// array), or -1 when it names none.
std::int64_t FramesWordOf(std::string_view field) {
    constexpr std::string_view kPrefix = "Frames[";
    if (!field.starts_with(kPrefix) || !field.ends_with("]")) return -1;
    std::int64_t word = 0;
    const std::string_view digits = field.substr(kPrefix.size(), field.size() - kPrefix.size() - 1);
    if (digits.empty() || digits.size() > 12) return -1;
    for (const char c : digits) {
        if (c < '0' || c > '9') return -1;
        word = word * 10 + (c - '0');
    }
    return word;
}

// The line of Frames word `word` of animation `animation` in the keyframe
// section: the animation's line there, its keyframe, the keyframe's group
// (box, offset, rotations) and the word or rotation entry that starts at it;
// as deep as the outline shown goes (a quick-load outline has none of it).
NodeIndex KeyframeWordLine(const OutlineStore& store, const TWad& wad, std::int64_t animation, std::int64_t word) {
    const std::uint32_t row = RootRowOf(RootItems::Keyframes);
    const NodeIndex root = 0;
    if (row >= store.ChildCount(root) || !Holds(wad.Animations, animation)) return OutlineStore::kNoNode;
    const NodeIndex header = store.Child(root, row);
    if (static_cast<std::uint64_t>(animation) >= store.ChildCount(header)) return OutlineStore::kNoNode;
    const NodeIndex animationLine = store.Child(header, static_cast<std::uint32_t>(animation));
    const TWadAnimation& a = wad.Animations[std::size_t(animation)];
    const std::int64_t first = KeyframeStartWord(a, 0);
    if (a.FrameSize == 0 || word < first) return animationLine;
    const std::int64_t keyframe = (word - first) / a.FrameSize;
    if (static_cast<std::uint64_t>(keyframe) >= store.ChildCount(animationLine)) return animationLine;
    const NodeIndex keyframeLine = store.Child(animationLine, static_cast<std::uint32_t>(keyframe));
    const std::int64_t start = first + keyframe * a.FrameSize;
    const std::int64_t within = word - start;
    // Box (6 words), offset (3 words), then the rotation entries.
    const std::uint32_t group = within < 6 ? 0 : within < 9 ? 1 : 2;
    if (group >= store.ChildCount(keyframeLine)) return keyframeLine;
    const NodeIndex groupLine = store.Child(keyframeLine, group);
    std::int64_t entry = group == 0 ? within : group == 1 ? within - 6 : -1;
    if (group == 2) {
        std::int64_t q = start + 9;
        std::int64_t m = 0;
        while (q < word && Holds(wad.Frames, q) && m < std::int64_t{store.ChildCount(groupLine)}) {
            q += RotationEntryLength(wad.Frames[std::size_t(q)]);
            ++m;
        }
        if (q == word) entry = m;
    }
    if (entry < 0 || static_cast<std::uint64_t>(entry) >= store.ChildCount(groupLine)) return groupLine;
    return store.Child(groupLine, static_cast<std::uint32_t>(entry));
}

} // namespace

std::span<const OutlineField> OutlineFieldsOf(std::string_view record) {
    const OutlineItemLayout* item = ItemLayoutOfRecord(record);
    return item != nullptr ? item->Fields : std::span<const OutlineField>{};
}

NodeIndex LineOfValue(const OutlineStore& store, const TWad& wad, std::string_view record, std::int64_t index,
                      std::string_view field) {
    if (store.Empty()) return OutlineStore::kNoNode;
    const NodeIndex root = 0;
    const std::uint32_t rootLines = store.ChildCount(root);
    // The outline has no line per texture entry, page or polygon: their
    // findings land on "Texture Table: ***" and "Texture Bitmap: ***", a
    // polygon's (record "Mesh", by its mesh pointer) on its mesh pointer's line.
    if (record == "Texture" || record == "TexturePage") {
        const int contents = RootRowOfContents(record == "Texture" ? WadSection::Textures : WadSection::TextureBitmap);
        return static_cast<std::uint32_t>(contents) < rootLines ? store.Child(root, static_cast<std::uint32_t>(contents))
                                                                : root;
    }
    if (record == "Mesh") record = "MeshPointer";
    // A keyframe word of an animation is on its line in the keyframe section.
    if (record == "Animation" && index >= 0) {
        if (const std::int64_t word = FramesWordOf(field); word >= 0) {
            const NodeIndex line = KeyframeWordLine(store, wad, index, word);
            if (line != OutlineStore::kNoNode) return line;
        }
    }
    const int row = record == "WAD" ? RootRowOfCount(field) : RootRowOfRecord(record);
    if (row < 0 || static_cast<std::uint32_t>(row) >= rootLines) return root;
    const NodeIndex header = store.Child(root, static_cast<std::uint32_t>(row));
    if (record == "WAD") return header;
    if (row == int(RootRowOf(RootItems::MeshTree)))
        return index < 0 ? header : MeshGroupLine(store, wad, header, index / std::int64_t{kMeshGroupWords});
    if (index < 0 || static_cast<std::uint64_t>(index) >= store.ChildCount(header)) return header;
    const NodeIndex item = store.Child(header, static_cast<std::uint32_t>(index));
    const int fieldRow = FieldRow(OutlineFieldsOf(record), field);
    if (fieldRow < 0 || static_cast<std::uint32_t>(fieldRow) >= store.ChildCount(item)) return item;
    return store.Child(item, static_cast<std::uint32_t>(fieldRow));
}

LineValue ValueOfLine(const OutlineStore& store, const TWad& wad, NodeIndex node) {
    LineValue v;
    if (node >= store.Count() || node == 0) return v;
    // The rows of the four lines from the top-level line down towards the
    // node (a deeper line is a mesh tree's, named by its place): the climb
    // keeps the last four lines it passed, and only theirs are asked for.
    NodeIndex passed[4] = {node, node, node, node};
    int depth = 0;
    for (NodeIndex up = node, parent = store.Parent(up); parent != OutlineStore::kNoNode;
         up = parent, parent = store.Parent(up))
        passed[depth++ % 4] = up;
    std::uint32_t rows[4] = {0, 0, 0, 0};
    for (int i = 0; i < std::min(depth, 4); ++i) rows[i] = store.Row(passed[(depth - 1 - i) % 4]);
    const NodeIndex topLine = passed[(depth - 1) % 4]; // depth >= 1: the node is not the root
    const std::uint32_t rootRow = rows[0];
    if (rootRow >= kRootLineCount) return v;
    const RootPlace line = PlaceOfRootLine(rootRow);
    const TWadOffsets offsets(wad);
    if (depth == 1) {
        if (line.IsVersion) {
            v = {"WAD", -1, "Version", 0, 4, FileBytes(wad.Version, 0, 4)};
        } else if (line.ShowsCount) {
            const WadSection s = line.Section;
            v = {"WAD", -1, CountFieldOf(line), offsets.Count(s), 4, FileBytes(SectionCount(wad, s), 0, 4)};
        } else {
            // A section the outline does not list: where its elements start.
            const WadSection s = line.Section;
            v = {"WAD", -1, SectionInfo(s).ArrayField, offsets.Element(s, 0), 0, ""};
        }
        return v;
    }
    const std::int64_t item = rows[1];
    const WadSection section = line.Section;
    const std::string_view record = line.Record;
    if (record == "MeshPointer" && Holds(wad.MeshPointers, item)) {
        v = {"MeshPointer", item, "", offsets.Element(section, std::uint64_t(item)), 4,
             FileBytes(wad.MeshPointers[std::size_t(item)], 0, 4)};
    } else if (record == "Command" && Holds(wad.Commands, item)) {
        v = {"Command", item, "", offsets.Element(section, std::uint64_t(item)), 2,
             FileBytes(wad.Commands[std::size_t(item)], 0, 2)};
    } else if (rootRow == RootRowOf(RootItems::MeshTree)) {
        // The group of four words whose line this is, counted from "Mesh 00".
        const MeshTreeSpan span = MeshTreeLinesOf(store, topLine);
        const std::int64_t group =
            MeshTreeLines::GroupOfLine(MeshTreeWords(wad), std::int64_t{node} - span.MeshZero - 1, span.Lines);
        if (group < 0) return v;
        const auto word = static_cast<std::int64_t>(MeshGroupFirstWord(static_cast<std::size_t>(group)));
        if (!Holds(wad.MeshTree, word + 3)) return v;
        std::string bytes;
        for (int k = 0; k < 4; ++k) AppendFileBytes(bytes, wad.MeshTree[std::size_t(word + k)], 0, 4);
        v = {"MeshTree", word, "", offsets.Element(section, std::uint64_t(word)), 16, bytes};
    } else if (rootRow == RootRowOf(RootItems::Keyframes)) {
        // Animation line, keyframe, its group, the word or rotation entry.
        if (!Holds(wad.Animations, item)) return v;
        const TWadAnimation& a = wad.Animations[std::size_t(item)];
        const std::int64_t first = KeyframeStartWord(a, 0);
        std::int64_t word = first;
        std::uint64_t words = 0;
        std::string field;
        if (depth >= 3) {
            word += std::int64_t{a.FrameSize} * rows[2];
            words = a.FrameSize;
            field = "Frame " + std::to_string(rows[2]);
        }
        if (depth >= 4) {
            const std::uint32_t group = rows[3];
            word += group == 0 ? 0 : group == 1 ? 6 : 9;
            words = group == 0 ? 6 : group == 1 ? 3 : (a.FrameSize > 9 ? a.FrameSize - 9u : 0u);
        }
        if (depth >= 5) {
            // rows[3] is the group; the last row is the word or entry in it.
            const std::uint32_t at = store.Row(node);
            if (rows[3] < 2) {
                word += at;
                words = 1;
            } else {
                std::int64_t q = word;
                for (std::uint32_t m = 0; m < at && Holds(wad.Frames, q); ++m)
                    q += RotationEntryLength(wad.Frames[std::size_t(q)]);
                word = q;
                words = Holds(wad.Frames, q) ? std::uint64_t(RotationEntryLength(wad.Frames[std::size_t(q)])) : 2;
            }
        }
        v.Record = "Animation";
        v.Index = item;
        // Named as the check names keyframe words: by their index in the whole of Frames.
        v.Field = "Frames";
        if (depth >= 3) {
            v.Field += '[';
            v.Field += std::to_string(word);
            v.Field += ']';
        }
        v.Offset = offsets.Element(section, std::uint64_t(std::max<std::int64_t>(word, 0)));
        if (depth >= 3 && word >= 0 && std::uint64_t(word) + words <= wad.Frames.size()) {
            v.Size = 2 * words;
            v.Bytes.reserve(3 * std::size_t(v.Size));
            for (std::uint64_t k = 0; k < words; ++k) AppendFileBytes(v.Bytes, wad.Frames[std::size_t(word) + k], 0, 2);
        }
    } else {
        const std::span<const OutlineField> fields = OutlineFieldsOf(record);
        const auto element = [&](const auto& array) {
            if (!Holds(array, item)) return;
            const auto& e = array[std::size_t(item)];
            if (depth == 2) {
                v = {std::string(record), item, "", offsets.Element(section, std::uint64_t(item)), sizeof(e), ""};
                for (const OutlineField& f : fields) AppendFileBytes(v.Bytes, e, f.Offset, f.Size);
            } else if (rows[2] < fields.size()) {
                const OutlineField& f = fields[rows[2]];
                v = {std::string(record), item, f.Name, offsets.Element(section, std::uint64_t(item), f.Offset),
                     f.Size, FileBytes(e, f.Offset, f.Size)};
            }
        };
        if (record == "Animation") element(wad.Animations);
        else if (record == "StateChange") element(wad.StateChanges);
        else if (record == "AnimDispatch") element(wad.Dispatches);
        else if (record == "Movable") element(wad.Movables);
        else if (record == "StaticMesh") element(wad.StaticMeshes);
    }
    return v;
}
