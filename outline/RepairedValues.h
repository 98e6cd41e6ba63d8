#pragma once
// What the line of a value that the full outline repaired shows, against what
// the record holds once every repair is made. A line's text is written when
// the builder reaches it and never changes after: an animation's "FrameEnd: "
// line is written right after the animation section's repair of it and so
// shows that repair, while a mesh-tree group's line keeps the nesting flag as
// read, and the animation section's FrameEnd line keeps the 65535 that the
// keyframe section, built later, sets to 0. The dump, the diff and every saved
// outline print those texts, so a face that wants to show the repaired value
// shows it beside the line, from this list.
#include "wad/OutlineRepairs.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Whether the line of a value shows it after a repair of this kind (the
// builder makes that repair just before it writes the line).
constexpr bool LineShowsRepair(WadRepairKind kind) { return kind == WadRepairKind::FrameEndBeforeStart; }

// One value that one or more repairs changed.
struct RepairedValue {
    std::size_t FirstRepair = 0; // its first repair in the list: that one's OldValue is the file's
    std::int64_t Shown = 0;      // the value as its line's text shows it
    std::int64_t Repaired = 0;   // the value the record holds after every repair
    bool LineShowsRepaired() const { return Shown == Repaired; }
};

// The values that `repairs` (a full outline's, in the order it makes them, as
// ListOutlineRepairs gives them) change, one entry each, in the order of their
// first repair. Takes time n log n in the repairs.
std::vector<RepairedValue> RepairedValues(std::span<const WadRepair> repairs);
