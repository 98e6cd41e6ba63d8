#pragma once
// Where the outline hangs the line of a mesh-tree group: the rule that the
// mesh-tree section follows when it builds and the measure when it counts.
// The section keeps a table of nodes by level (LevelNodes): entry 1 holds the
// "# Mesh Tree: " header, entry 2 starts as "Mesh 00", and entry `level`
// holds the node below which a flag-0 mesh hangs. The table has no depth
// limit, so a chain of flag-0 or push groups nests one level per group.
#include "wad/MeshTree.h"

#include <cstddef>
#include <cstdint>
#include <span>

struct MeshLinePlace {
    bool Added = false;          // a pop and push at level 1 adds no line
    std::size_t ParentEntry = 0; // the level entry whose node the line hangs below
    std::size_t Entry = 0;       // the level entry that the new line then takes
};

inline constexpr std::size_t kFirstMeshLevel = 2;

// Places the next group line by its nesting flag and moves `level` (never
// below 1, so a pop at level 2 lands below the header).
constexpr MeshLinePlace PlaceMeshLine(NestingFlag flag, std::size_t& level) {
    switch (flag) {
    case NestingFlag::Pop:
        if (level > 1) --level;
        return {true, level, level};
    case NestingFlag::Push:
        ++level;
        return {true, level - 1, level};
    case NestingFlag::PopAndPush:
        // There is no level above the header's to hang the mesh below.
        if (level <= 1) return {};
        return {true, level - 1, level};
    case NestingFlag::HangBelowPrevious:
        break;
    }
    return {true, level, level};
}

// The line of each mesh-tree group: every whole group gets one, in group
// order right after "Mesh 00", except a pop and push at level 1, which gets
// none. So the lines of a tree where no group is skipped are the groups
// themselves; otherwise the walk above tells.
struct MeshTreeLines {
    // The group whose line is `line` lines after "Mesh 00" (from 0); -1 for none.
    static std::int64_t GroupOfLine(std::span<const std::int32_t> words, std::int64_t line, std::int64_t lines) {
        const auto groups = static_cast<std::int64_t>(WholeMeshGroups(words));
        if (line < 0 || line >= lines) return -1;
        if (lines == groups) return line;
        std::int64_t found = -1;
        Walk(words, [&](std::int64_t group, std::int64_t at) {
            if (at != line) return true;
            found = group;
            return false;
        });
        return found;
    }
    // How many lines after "Mesh 00" group `group`'s line is (from 0); -1 when it has none.
    static std::int64_t LineOfGroup(std::span<const std::int32_t> words, std::int64_t group, std::int64_t lines) {
        const auto groups = static_cast<std::int64_t>(WholeMeshGroups(words));
        if (group < 0 || group >= groups) return -1;
        if (lines == groups) return group;
        std::int64_t found = -1;
        Walk(words, [&](std::int64_t g, std::int64_t at) {
            if (g < group) return true;
            if (g == group) found = at;
            return false;
        });
        return found;
    }

    // Calls visit(group, line) for each group that gets a line, in order,
    // while it returns true.
    template <class Visit>
    static void Walk(std::span<const std::int32_t> words, Visit visit) {
        std::size_t level = kFirstMeshLevel;
        std::int64_t line = 0;
        for (std::size_t g = 0; g < WholeMeshGroups(words); ++g) {
            if (!PlaceMeshLine(DecodeMeshGroup(words, g).Flag, level).Added) continue;
            if (!visit(static_cast<std::int64_t>(g), line++)) return;
        }
    }
};
