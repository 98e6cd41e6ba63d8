#pragma once
// The one description of the outline's lines: the sixteen lines below the
// root in their order, and for each kind of item its label, how it is
// numbered and its field lines in order with their record offsets and sizes.
// The builder makes the lines from these tables; the measure counts them,
// the places (OutlinePlaces), the preview's target and the problems panel
// find a line's meaning from its rows through them. Adding a field line to an
// item is one row here.
#include "wad/WadLayout.h"
#include "wad/WadRecords.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

struct TWad;

// A field of an element record, in the order the outline lists it.
struct OutlineField {
    const char* Name;       // as findings name it: the record's field name
    std::uint32_t Offset;   // bytes into the element
    std::uint32_t Size;     // bytes
    bool Signed;            // the record's field is signed (the line shows it so)
    std::string_view Label; // the line's text before the value: "FrameOffset: "
    // The value as the line shows it, in decimal: the field read with its own
    // width and sign.
    std::int64_t (*Value)(const void* element);
};

// How an item line shows its element's index.
enum class ItemNumber : std::uint8_t {
    Padded, // PadNumber with zeros to Width digits (only the last Width digits kept)
    Plain,  // plain decimal, never cut
};

// Items that list one element each: the element's line and its field lines,
// or, for the one-value sections (mesh pointers, command words), the element's
// value after the number and no field lines.
enum class ItemKind : std::uint8_t {
    MeshPointer,
    Animation,
    StateChange,
    Dispatch,
    Command,
    Movable,
    StaticMesh,
};

struct OutlineItemLayout {
    ItemKind Kind;
    const char* Record;     // as findings name it: "Animation"
    std::string_view Label; // "Animation "
    ItemNumber Number;
    std::uint8_t Width;     // digits of a padded number
    bool ShowsValue;        // ": <value>" after the number (one-value sections)
    std::span<const OutlineField> Fields;
    // Lines of one item: its own and its field lines.
    constexpr std::size_t Lines() const { return 1 + Fields.size(); }
};

// The one field line made after a repair: an animation's FrameEnd below its
// FrameStart is moved up to it just before its "FrameEnd: " line, which so
// shows the repaired value.
inline bool ShowsRepairedFrameEnd(const OutlineItemLayout& item, const OutlineField& field) {
    return item.Kind == ItemKind::Animation && field.Offset == offsetof(TWadAnimation, FrameEnd);
}

// The lines of the two listings that are more than a list of records, as
// their sections write them and the measure counts them.
struct MeshTreeLayout {
    static constexpr std::string_view MeshZero = "Mesh 00";
    // A group's line: "Mesh NN: (flag,dx,dy,dz)", the words in signed decimal.
    static constexpr std::string_view Label = "Mesh ";
    static constexpr std::uint8_t Width = 2;
    static constexpr std::string_view Open = ": (";
    static constexpr char Separator = ',';
    static constexpr std::string_view Close = ")";
    // Characters of a group's line besides its four numbers.
    static constexpr std::size_t Frame = Label.size() + Width + Open.size() + 3 + Close.size();
};

struct KeyframeLayout {
    // Below "# Frames: ", per animation: "Animation NN: " + count (PadNumber, 3, blank) + " Real frames".
    static constexpr std::string_view AnimationLabel = "Animation ";
    static constexpr std::uint8_t AnimationWidth = 2;
    static constexpr std::string_view CountOpen = ": ";
    static constexpr std::uint8_t CountWidth = 3;
    static constexpr std::string_view CountClose = " Real frames";
    // Per keyframe: "Frame NN", or for the first outside Frames "Frame NN: outside the frame data".
    static constexpr std::string_view FrameLabel = "Frame ";
    static constexpr std::uint8_t FrameWidth = 2;
    static constexpr std::string_view Outside = ": outside the frame data";
    // Below it the three groups; the box's six words and the offset's three,
    // then one line per rotation entry: "Mesh NN: " + the rotation's text.
    static constexpr std::string_view Groups[3] = {"BoundingBox", "Offset", "Rotations"};
    static constexpr std::size_t BoxWords = 6;
    static constexpr std::string_view WordLabels[9] = {"X1: ", "X2: ", "Y1: ", "Y2: ", "Z1: ", "Z2: ", "X: ", "Y: ", "Z: "};
    static constexpr std::string_view RotationLabel = "Mesh ";
    static constexpr std::uint8_t RotationWidth = 2;
    static constexpr std::string_view RotationOpen = ": ";
    static constexpr std::size_t RotationText = 30; // every rotation's text (ValueFormat, kind 11)
};

// What a root line shows after its text.
enum class RootValue : std::uint8_t {
    None,         // "Texture Table: ***"
    Version,      // the version word
    Count,        // the section's count
    MeshDataSize, // twice the mesh-word count, in 32-bit arithmetic
};

// How a root line's section lists its items.
enum class RootItems : std::uint8_t {
    None,       // no items
    Elements,   // one item per element (Item below)
    MeshTree,   // the nested mesh hierarchy
    Keyframes,  // the keyframes of each animation
};

struct OutlineRootLine {
    std::string_view Text;
    RootValue Value;
    WadSection Section;       // the section it describes (Version: none that matters)
    RootItems Items;
    bool ListedInQuickLoad;   // its items are listed in quick-load form too
    const OutlineItemLayout* Item; // for RootItems::Elements
};

inline constexpr std::size_t kRootLineCount = 16;

// The lines below the root, in their order.
std::span<const OutlineRootLine, kRootLineCount> OutlineRootLines();
// The row below the root of the line that lists `items` (MeshTree, Keyframes).
std::uint32_t RootRowOf(RootItems items);
// The row below the root of the line that lists the items of `kind`.
std::uint32_t RootRowOf(ItemKind kind);

const OutlineItemLayout& ItemLayout(ItemKind kind);
// The item layout whose Record is `record`; nullptr for none.
const OutlineItemLayout* ItemLayoutOfRecord(std::string_view record);

// The value a root line shows, when it shows one.
std::int64_t RootLineValue(const OutlineRootLine& line, const TWad& wad);

// The element `i` of the item kind's section as raw bytes (its record), and
// the value a one-value item shows.
const void* ItemElement(const TWad& wad, ItemKind kind, std::size_t i);
std::int64_t ItemValue(const TWad& wad, ItemKind kind, std::size_t i);
