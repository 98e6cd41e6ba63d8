#include "OutlinePlaces.h"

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
    std::string_view Record; // the record its items are named by, or "" for none
    bool ShowsCount;
    WadSection Section;
    bool IsVersion;
};
RootPlace PlaceOfRootLine(std::uint32_t row) {
    const OutlineRootLine& line = OutlineRootLines()[row];
    std::string_view record;
    if (line.Item != nullptr) record = line.Item->Record;
    else if (line.Items == RootItems::MeshTree) record = "MeshTree";
    else if (line.Items == RootItems::Keyframes) record = "Frames";
    return {record, line.Value == RootValue::Count || line.Value == RootValue::MeshDataSize, line.Section,
            line.Value == RootValue::Version};
}
const char* CountFieldOf(const RootPlace& line) { return line.ShowsCount ? SectionInfo(line.Section).CountField : ""; }

int RootRowOfRecord(std::string_view record) {
    for (std::uint32_t row = 0; row < kRootLineCount; ++row)
        if (!record.empty() && record == PlaceOfRootLine(row).Record) return static_cast<int>(row);
    return -1;
}

int RootRowOfCount(std::string_view field) {
    for (std::uint32_t row = 0; row < kRootLineCount; ++row) {
        const RootPlace line = PlaceOfRootLine(row);
        if (line.ShowsCount && field == CountFieldOf(line)) return static_cast<int>(row);
        if (line.IsVersion && field == "Version") return static_cast<int>(row);
    }
    return -1;
}

int FieldRow(std::span<const OutlineField> fields, std::string_view field) {
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (field == fields[i].Name) return static_cast<int>(i);
    return -1;
}

// The mesh lines below "# Mesh Tree" follow "Mesh 00" in pre-order, one per
// group of four words, except that a group which pops and pushes at the top
// level gets no line; each line's text starts with its mesh number (the group
// plus one, its last two digits). So group g's line is at most g lines after
// "Mesh 00"'s next one, and the first at or before that whose number fits.
constexpr std::int64_t kMeshNumberCut = 100;

bool InSection(const OutlineStore& store, NodeIndex line, NodeIndex header) {
    for (NodeIndex up = line; up != OutlineStore::kNoNode; up = store.Parent(up))
        if (up == header) return true;
    return false;
}

// The mesh number a mesh-tree line shows, -1 when it shows none.
std::int64_t MeshNumberOf(std::string_view text) {
    if (text.size() < 8 || !text.starts_with("Mesh ") || text[7] != ':') return -1;
    if (text[5] < '0' || text[5] > '9' || text[6] < '0' || text[6] > '9') return -1;
    return (text[5] - '0') * 10 + (text[6] - '0');
}

NodeIndex MeshGroupLine(const OutlineStore& store, NodeIndex header, std::int64_t group) {
    if (store.ChildCount(header) == 0) return header;
    const NodeIndex meshZero = store.Child(header, 0);
    const std::int64_t wanted = (group + 1) % kMeshNumberCut;
    std::int64_t line = std::min<std::int64_t>(std::int64_t(meshZero) + 1 + group, std::int64_t(store.Count()) - 1);
    for (std::int64_t back = 0; back < kMeshNumberCut && line > std::int64_t(meshZero); ++back, --line) {
        const auto node = static_cast<NodeIndex>(line);
        if (InSection(store, node, header) && MeshNumberOf(store.Text(node)) == wanted) return node;
    }
    return meshZero;
}

// The group of four words whose line `node` is: at least its distance from
// "Mesh 00", and the first from there whose mesh number the line shows.
std::int64_t MeshGroupOf(const OutlineStore& store, NodeIndex meshZero, NodeIndex node) {
    const std::int64_t least = std::int64_t(node) - std::int64_t(meshZero) - 1;
    const std::int64_t shown = MeshNumberOf(store.Text(node));
    if (shown < 0) return least;
    return least + ((shown - (least + 1) % kMeshNumberCut) % kMeshNumberCut + kMeshNumberCut) % kMeshNumberCut;
}

std::string Hex(const std::uint8_t* bytes, std::size_t size) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        if (i > 0) out += ' ';
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
    return out;
}

// The bytes of one value of `size` bytes as the file holds them (little-endian).
template <class T>
std::string FileBytes(const T& value, std::size_t offset, std::size_t size) {
    std::uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    if constexpr (!kHostIsLittleEndian) std::reverse(bytes + offset, bytes + offset + size);
    return Hex(bytes + offset, size);
}

template <class Array>
bool Holds(const Array& array, std::int64_t index) {
    return index >= 0 && static_cast<std::uint64_t>(index) < array.size();
}

} // namespace

std::span<const OutlineField> OutlineFieldsOf(std::string_view record) {
    const OutlineItemLayout* item = ItemLayoutOfRecord(record);
    return item != nullptr ? item->Fields : std::span<const OutlineField>{};
}

NodeIndex LineOfValue(const OutlineStore& store, std::string_view record, std::int64_t index,
                      std::string_view field) {
    if (store.Empty()) return OutlineStore::kNoNode;
    const NodeIndex root = 0;
    const std::uint32_t rootLines = store.ChildCount(root);
    const int row = record == "WAD" ? RootRowOfCount(field) : RootRowOfRecord(record);
    if (row < 0 || static_cast<std::uint32_t>(row) >= rootLines) return root;
    const NodeIndex header = store.Child(root, static_cast<std::uint32_t>(row));
    if (record == "WAD") return header;
    if (row == int(RootRowOf(RootItems::MeshTree)))
        return index < 0 ? header : MeshGroupLine(store, header, index / std::int64_t{kMeshGroupWords});
    if (index < 0 || static_cast<std::uint64_t>(index) >= store.ChildCount(header)) return header;
    const NodeIndex item = store.Child(header, static_cast<std::uint32_t>(index));
    const int fieldRow = FieldRow(OutlineFieldsOf(record), field);
    if (fieldRow < 0 || static_cast<std::uint32_t>(fieldRow) >= store.ChildCount(item)) return item;
    return store.Child(item, static_cast<std::uint32_t>(fieldRow));
}

LineValue ValueOfLine(const OutlineStore& store, const TWad& wad, NodeIndex node) {
    LineValue v;
    if (node >= store.Count() || node == 0) return v;
    // The rows from the root down to the node.
    std::uint32_t rows[4] = {0, 0, 0, 0};
    int depth = 0;
    NodeIndex topLine = node;
    for (NodeIndex up = node; store.Parent(up) != OutlineStore::kNoNode; up = store.Parent(up)) {
        for (int i = std::min(depth, 3); i > 0; --i) rows[i] = rows[i - 1];
        rows[0] = store.Row(up);
        topLine = up;
        ++depth;
    }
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
        const NodeIndex meshZero = store.Child(topLine, 0);
        if (node == meshZero) return v;
        const std::int64_t word = std::int64_t{kMeshGroupWords} * MeshGroupOf(store, meshZero, node);
        if (!Holds(wad.MeshTree, word + 3)) return v;
        std::string bytes;
        for (int k = 0; k < 4; ++k) {
            if (k) bytes += ' ';
            bytes += FileBytes(wad.MeshTree[std::size_t(word + k)], 0, 4);
        }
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
        v.Field = depth >= 3 ? "Frames[" + std::to_string(word - first) + "]" : "Frames";
        v.Offset = offsets.Element(section, std::uint64_t(std::max<std::int64_t>(word, 0)));
        if (depth >= 3 && word >= 0 && std::uint64_t(word) + words <= wad.Frames.size()) {
            v.Size = 2 * words;
            for (std::uint64_t k = 0; k < words; ++k) {
                if (k) v.Bytes += ' ';
                v.Bytes += FileBytes(wad.Frames[std::size_t(word) + k], 0, 2);
            }
        }
    } else {
        const std::span<const OutlineField> fields = OutlineFieldsOf(record);
        const auto element = [&](const auto& array) {
            if (!Holds(array, item)) return;
            const auto& e = array[std::size_t(item)];
            if (depth == 2) {
                v = {std::string(record), item, "", offsets.Element(section, std::uint64_t(item)), sizeof(e), ""};
                for (const OutlineField& f : fields) {
                    if (!v.Bytes.empty()) v.Bytes += ' ';
                    v.Bytes += FileBytes(e, f.Offset, f.Size);
                }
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
