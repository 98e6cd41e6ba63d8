/*
 * Ties the outline's line texts to the record in memory: constant tables pair each label with a
 * way to read its value, and small functions search those tables or fetch from a TWad. The field
 * tables are referenced by kItems, whose rows kRootLines points to, so a root line leads to its
 * item layout and on to the field readers. To read a field, a caller passes the address from
 * ItemElement to the Value function of a field of the same kind. Kinds without field lines go
 * through ItemValue instead. The tables are constexpr with static storage, so returned references
 * and pointers into them stay valid throughout.
 */
#include "OutlineLayout.h"

#include "wad/Wad.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <type_traits>

namespace {

// Name, offset, size, sign and reader all come from the one Field token, so they cannot drift
// apart; only the label is given separately. The captureless lambda converts to the plain function
// pointer in OutlineField. Its cast from void is unchecked, so the address passed must be that of
// a Record. Widening to 64 bits keeps the field's own sign: 16 bits all set read as -1 from a
// signed field and 65535 from an unsigned one.
#define PELLOMAR_FIELD(Record, Field, Label)                                                                          \
    OutlineField {                                                                                                    \
        #Field, offsetof(Record, Field), sizeof(Record::Field), std::is_signed_v<decltype(Record::Field)>, Label,       \
            [](const void* e) -> std::int64_t { return static_cast<const Record*>(e)->Field; }                        \
    }

// clang-format off
constexpr OutlineField kAnimationFields[] = {
    PELLOMAR_FIELD(TWadAnimation, FrameOffset, "FrameOffset: "),
    PELLOMAR_FIELD(TWadAnimation, FrameRate, "FrameRate: "),
    PELLOMAR_FIELD(TWadAnimation, FrameSize, "FrameSize: "),
    PELLOMAR_FIELD(TWadAnimation, StateId, "StateId: "),
    PELLOMAR_FIELD(TWadAnimation, Unknown0, "Unknown 0: "),
    PELLOMAR_FIELD(TWadAnimation, Speed, "Speed: "),
    PELLOMAR_FIELD(TWadAnimation, AccelLo, "AccelLo: "),
    PELLOMAR_FIELD(TWadAnimation, AccelHi, "AccelHi: "),
    PELLOMAR_FIELD(TWadAnimation, Unknown1, "Unknown 1: "),
    PELLOMAR_FIELD(TWadAnimation, Unknown2, "Unknown 2: "),
    PELLOMAR_FIELD(TWadAnimation, Unknown3, "Unknown 3: "),
    PELLOMAR_FIELD(TWadAnimation, Unknown4, "Unknown 4: "),
    PELLOMAR_FIELD(TWadAnimation, FrameStart, "FrameStart: "),
    PELLOMAR_FIELD(TWadAnimation, FrameEnd, "FrameEnd: "),
    PELLOMAR_FIELD(TWadAnimation, NextAnimation, "NextAnimation: "),
    PELLOMAR_FIELD(TWadAnimation, NextFrame, "NextFrame: "),
    PELLOMAR_FIELD(TWadAnimation, NumStateChanges, "NumStateChanges: "),
    PELLOMAR_FIELD(TWadAnimation, StateChange, "StateChange: "),
    PELLOMAR_FIELD(TWadAnimation, NumAnimCom, "NumAnimCom: "),
    PELLOMAR_FIELD(TWadAnimation, AnimCom, "AnimCom: "),
};
// The order here is the row order below the element's line, and the differ pairs fields by row, so
// StateId must be row 0 in both outlines compared.
constexpr OutlineField kStateChangeFields[] = {
    PELLOMAR_FIELD(TWadStateChange, StateId, "StateId: "),
    PELLOMAR_FIELD(TWadStateChange, NumAnimDispatch, "NumAnimDispatch: "),
    PELLOMAR_FIELD(TWadStateChange, AnimDispatch, "AnimDispatch: "),
};
// NextAnimation and NextFrame are also names in the animation table, at offsets into another
// record, so a field name identifies a field only together with its item kind.
constexpr OutlineField kDispatchFields[] = {
    PELLOMAR_FIELD(TWadDispatch, Low, "Low: "),
    PELLOMAR_FIELD(TWadDispatch, High, "High: "),
    PELLOMAR_FIELD(TWadDispatch, NextAnimation, "NextAnimation: "),
    PELLOMAR_FIELD(TWadDispatch, NextFrame, "NextFrame: "),
};
constexpr OutlineField kMovableFields[] = {
    PELLOMAR_FIELD(TWadMovable, ObjectId, "ObjectId: "),
    PELLOMAR_FIELD(TWadMovable, NumMeshes, "NumMeshes: "),
    PELLOMAR_FIELD(TWadMovable, StartMesh, "StartMesh: "),
    PELLOMAR_FIELD(TWadMovable, MeshTree, "MeshTree: "),
    PELLOMAR_FIELD(TWadMovable, FrameOffset, "FrameOffset: "),
    PELLOMAR_FIELD(TWadMovable, Animation, "Animation: "),
};
// Fifteen fields, so Lines() gives 16 for a static mesh, its own line included.
constexpr OutlineField kStaticMeshFields[] = {
    PELLOMAR_FIELD(TWadStaticMesh, IdObj, "IdObj: "),
    PELLOMAR_FIELD(TWadStaticMesh, Mesh, "Mesh: "),
    PELLOMAR_FIELD(TWadStaticMesh, VX1, "VX1: "),
    PELLOMAR_FIELD(TWadStaticMesh, VX2, "VX2: "),
    PELLOMAR_FIELD(TWadStaticMesh, VY1, "VY1: "),
    PELLOMAR_FIELD(TWadStaticMesh, VY2, "VY2: "),
    PELLOMAR_FIELD(TWadStaticMesh, VZ1, "VZ1: "),
    PELLOMAR_FIELD(TWadStaticMesh, VZ2, "VZ2: "),
    PELLOMAR_FIELD(TWadStaticMesh, CX1, "CX1: "),
    PELLOMAR_FIELD(TWadStaticMesh, CX2, "CX2: "),
    PELLOMAR_FIELD(TWadStaticMesh, CY1, "CY1: "),
    PELLOMAR_FIELD(TWadStaticMesh, CY2, "CY2: "),
    PELLOMAR_FIELD(TWadStaticMesh, CZ1, "CZ1: "),
    PELLOMAR_FIELD(TWadStaticMesh, CZ2, "CZ2: "),
    PELLOMAR_FIELD(TWadStaticMesh, Flag, "Flag: "),
};
#undef PELLOMAR_FIELD

// In ItemKind order.
constexpr std::array<OutlineItemLayout, 7> kItems{{
    {ItemKind::MeshPointer, "MeshPointer",  "Mesh ",         ItemNumber::Padded, 2, true,  {}},
    {ItemKind::Animation,   "Animation",    "Animation ",    ItemNumber::Padded, 2, false, kAnimationFields},
    {ItemKind::StateChange, "StateChange",  "StateChange ",  ItemNumber::Padded, 2, false, kStateChangeFields},
    {ItemKind::Dispatch,    "AnimDispatch", "AnimDispatch ", ItemNumber::Padded, 2, false, kDispatchFields},
    {ItemKind::Command,     "Command",      "AnimCommands ", ItemNumber::Padded, 3, true,  {}},
    {ItemKind::Movable,     "Movable",      "Movable ",      ItemNumber::Plain,  0, false, kMovableFields},
    {ItemKind::StaticMesh,  "StaticMesh",   "StaticMesh ",   ItemNumber::Plain,  0, false, kStaticMeshFields},
}};

// Indexes by the enumerator's value without a search, which is why kItems must keep ItemKind
// order: Dispatch is 3 and has to be the fourth row. Being constexpr, it lets kRootLines store the
// addresses at compile time.
constexpr const OutlineItemLayout* Item(ItemKind kind) { return &kItems[static_cast<std::size_t>(kind)]; }

// A line's position here is its row below the root: "# Animations: " is row 8 and "# Mesh Tree: "
// row 12. Rows with RootItems::Elements carry an item layout and the others nullptr. Change
// kRootLineCount together with the rows: one row too many does not compile, but one too few leaves
// a value-initialised row with empty text at the end.
constexpr std::array<OutlineRootLine, kRootLineCount> kRootLines{{
    {"Version: ",                RootValue::Version,      WadSection::Textures,      RootItems::None,      false, nullptr},
    {"# Textures: ",             RootValue::Count,        WadSection::Textures,      RootItems::None,      false, nullptr},
    {"Texture Table: ***",       RootValue::None,         WadSection::Textures,      RootItems::None,      false, nullptr},
    {"Texture Size: ",           RootValue::Count,        WadSection::TextureBitmap, RootItems::None,      false, nullptr},
    {"Texture Bitmap: ***",      RootValue::None,         WadSection::TextureBitmap, RootItems::None,      false, nullptr},
    {"# Mesh Pointers: ",        RootValue::Count,        WadSection::MeshPointers,  RootItems::Elements,  false, Item(ItemKind::MeshPointer)},
    {"Mesh Data Size: ",         RootValue::MeshDataSize, WadSection::MeshData,      RootItems::None,      false, nullptr},
    {"Mesh Data: ***",           RootValue::None,         WadSection::MeshData,      RootItems::None,      false, nullptr},
    {"# Animations: ",           RootValue::Count,        WadSection::Animations,    RootItems::Elements,  false, Item(ItemKind::Animation)},
    {"# State Changes: ",        RootValue::Count,        WadSection::StateChanges,  RootItems::Elements,  false, Item(ItemKind::StateChange)},
    {"# AnimDispatch Changes: ", RootValue::Count,        WadSection::Dispatches,    RootItems::Elements,  false, Item(ItemKind::Dispatch)},
    {"# AnimCommands: ",         RootValue::Count,        WadSection::Commands,      RootItems::Elements,  false, Item(ItemKind::Command)},
    {"# Mesh Tree: ",            RootValue::Count,        WadSection::MeshTree,      RootItems::MeshTree,  false, nullptr},
    {"# Frames: ",               RootValue::Count,        WadSection::Frames,        RootItems::Keyframes, false, nullptr},
    {"# Movables: ",             RootValue::Count,        WadSection::Movables,      RootItems::Elements,  true,  Item(ItemKind::Movable)},
    {"# StaticMesh: ",           RootValue::Count,        WadSection::StaticMeshes,  RootItems::Elements,  true,  Item(ItemKind::StaticMesh)},
}};
// clang-format on

template <class Match>
constexpr std::uint32_t RowWhere(Match match) {
    // The first match wins, so a condition that several rows meet yields the topmost of them.
    for (std::size_t row = 0; row < kRootLines.size(); ++row)
        if (match(kRootLines[row])) return static_cast<std::uint32_t>(row);
    // No match gives 16, one past the last row, which callers can tell from a real row by
    // comparing with kRootLineCount.
    return static_cast<std::uint32_t>(kRootLines.size());
}

} // namespace

std::span<const OutlineRootLine, kRootLineCount> OutlineRootLines() { return kRootLines; }

// Unambiguous only for MeshTree (row 12) and Keyframes (row 13), which occur once each; Elements
// would give row 5, the first of seven.
std::uint32_t RootRowOf(RootItems items) {
    return RowWhere([items](const OutlineRootLine& line) { return line.Items == items; });
}

// The null test must come first, since nine of the sixteen rows have no item layout to read Kind
// from.
std::uint32_t RootRowOf(ItemKind kind) {
    return RowWhere([kind](const OutlineRootLine& line) { return line.Item != nullptr && line.Item->Kind == kind; });
}

const OutlineItemLayout& ItemLayout(ItemKind kind) { return *Item(kind); }

// Compares whole strings, case included, with Record and not with Label: "Command" finds the
// command words, while "AnimCommands " finds nothing.
const OutlineItemLayout* ItemLayoutOfRecord(std::string_view record) {
    for (const OutlineItemLayout& item : kItems)
        if (record == item.Record) return &item;
    return nullptr;
}

std::int64_t RootLineValue(const OutlineRootLine& line, const TWad& wad) {
    switch (line.Value) {
    case RootValue::Version: return wad.Version;
    case RootValue::Count: return SectionCount(wad, line.Section);
    // The byte size as the file's signed 32-bit arithmetic gives it, wrapping included.
    case RootValue::MeshDataSize:
        // Doubling in unsigned arithmetic wraps, where signed overflow would be undefined; the
        // cast back then restores the sign. A count of 1073741824 gives 2147483648 unsigned and so
        // -2147483648 here.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(wad.MeshWordCount) * 2u);
    case RootValue::None: break;
    }
    // Zero is also a legitimate count, so a caller has to look at line.Value to know whether the
    // line shows a number at all.
    return 0;
}

// The index is not checked against the section, so i must be below its element count. The result
// points into the record itself, not to a copy, and its type is known only from kind.
const void* ItemElement(const TWad& wad, ItemKind kind, std::size_t i) {
    switch (kind) {
    case ItemKind::MeshPointer: return &wad.MeshPointers[i];
    case ItemKind::Animation: return &wad.Animations[i];
    case ItemKind::StateChange: return &wad.StateChanges[i];
    case ItemKind::Dispatch: return &wad.Dispatches[i];
    case ItemKind::Command: return &wad.Commands[i];
    case ItemKind::Movable: return &wad.Movables[i];
    case ItemKind::StaticMesh: return &wad.StaticMeshes[i];
    }
    // Reached only with a value that is no enumerator; without a default label, compilers can warn
    // when a new kind lacks its case.
    return nullptr;
}

// Only the two kinds marked ShowsValue read the record; for the rest the result is 0 and i is not
// used.
std::int64_t ItemValue(const TWad& wad, ItemKind kind, std::size_t i) {
    if (kind == ItemKind::MeshPointer) return wad.MeshPointers[i];
    if (kind == ItemKind::Command) return wad.Commands[i];
    return 0;
}
