#pragma once
// Where the outline hangs the line of a mesh-tree group: the rule that the
// mesh-tree section follows when it builds and the measure when it counts.
// The section keeps a table of nodes by level (LevelNodes): entry 1 holds the
// "# Mesh Tree: " header, entry 2 starts as "Mesh 00", and entry `level`
// holds the node below which a flag-0 mesh hangs. The table has no depth
// limit, so a chain of flag-0 or push groups nests one level per group.
#include "wad/MeshTree.h"

#include <cstddef>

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
