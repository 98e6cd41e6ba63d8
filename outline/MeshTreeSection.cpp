#include "MeshTreeSection.h"

#include "BuildContext.h"

#include "wad/OutlineRepairs.h"

#include <cstddef>
#include <cstdint>

namespace {

using NodeIndex = OutlineStore::NodeIndex;

// Nesting flags of a mesh-tree group.
enum : std::int32_t {
    kHangBelowPrevious = 0,
    kPop = 1,
    kPush = 2,
    kPopAndPush = 3,
};

// Hangs the finished group line (in context.line) into the hierarchy by its
// nesting flag. `level` is the LevelNodes entry below which a flag-0 mesh is
// hung; it never drops below 1, so a pop at level 2 lands below the header.
void PlaceMesh(BuildContext& c, std::int32_t flag, std::size_t& level) {
    switch (flag) {
    case kPop:
        if (level > 1) --level;
        c.SetLevel(level, c.AddLine(c.Level(level)));
        break;
    case kPush:
        c.SetLevel(level + 1, c.AddLine(c.Level(level)));
        ++level;
        break;
    case kPopAndPush:
        // There is no level above the header's to hang the mesh below.
        if (level <= 1) break;
        c.SetLevel(level, c.AddLine(c.Level(level - 1)));
        break;
    default: // kHangBelowPrevious; damaged flags were repaired to it
        c.SetLevel(level, c.AddLine(c.Level(level)));
        break;
    }
}

} // namespace

void ListMeshTree(BuildContext& c) {
    std::vector<std::int32_t>& words = c.wad.MeshTree;
    const std::int64_t count = ListedCount(c.wad.MeshTreeCount, words);
    std::size_t level = 2;
    int position = 0;       // word within the current group of four, 1 to 4 once read
    std::int32_t mesh = 0;  // number of the current group's mesh
    std::int32_t flag = kHangBelowPrevious;

    for (std::int64_t i = 0; i < count; ++i) {
        c.Pump();
        if (i == 0) {
            c.SetLevel(2, c.AddText(c.Level(1), "Mesh 00"));
            c.counters.FocusNodeIndex = static_cast<std::int32_t>(c.store.Count() - 1);
            c.focusNodeAdded = true;
        }
        std::int32_t& word = words[static_cast<std::size_t>(i)];
        ++position;
        if (position == 1) {
            flag = word;
            ++mesh;
            // The line keeps the value as read; the record gets the repair.
            c.line.Clear().Add("Mesh ").Padded(mesh, 2, '0').Add(": (").Decimal(word);
            // Without repairs the record keeps the flag; the mesh hangs as
            // with them, since placing takes a damaged flag as that.
            if (c.repairs && RepairMeshTreeFlag(word)) {
                flag = kHangBelowPrevious;
                c.QuickFix();
            }
        } else if (position < 4) {
            c.line.Add(',').Decimal(word);
        } else {
            c.line.Add(',').Decimal(word).Add(')');
            PlaceMesh(c, flag, level);
            position = 0;
        }
    }
}
