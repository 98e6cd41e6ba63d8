#pragma once
// The slot names of the level editor's standard numbering: the name a level
// builder knows a movable by (its ObjectId: LARA 0, LARA_SKIN 8, ...) and a
// static mesh by (its IdObj: PLANT0 0, PLANT1 1, ...). Extended engines add
// slots past the tables (movables from 465, statics from 60), and those
// numbers have no name here: they show as numbers. A name holds only A-Z,
// 0-9 and '_' and starts with a letter, so it is safe in a file name and
// never reads as an index.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace slotnames {
inline constexpr std::size_t kMovableSlots = 465;
inline constexpr std::size_t kStaticSlots = 60;
extern const std::array<std::string_view, kMovableSlots> kMovableNames; // by ObjectId
extern const std::array<std::string_view, kStaticSlots> kStaticNames;   // by IdObj
} // namespace slotnames

// The longest name of either table (LARA_HOLSTERS_SIXSHOOTER), for widths.
inline constexpr std::size_t kLongestSlotName = 24;

// The standard ObjectIds of the player's two slots: LARA holds the
// animations (and placeholder meshes), LARA_SKIN the visible body.
inline constexpr std::uint32_t kLaraObjectId = 0;
inline constexpr std::uint32_t kLaraSkinObjectId = 8;

// The name of a movable's ObjectId or a static mesh's IdObj; empty for a
// number past the table.
std::string_view MovableSlotName(std::int64_t objectId);
std::string_view StaticSlotName(std::int64_t idObj);

// The number named `name`, in any letter case ("lara_skin" is 8); nothing
// for a name the table does not hold.
std::optional<std::uint32_t> MovableSlotOf(std::string_view name);
std::optional<std::int32_t> StaticSlotOf(std::string_view name);

// True when `text` has the shape of a slot name: a letter, then letters,
// digits and underscores (in any case). An index (digits only) never has.
bool HasSlotNameShape(std::string_view text);
