#include "MeshTreeSection.h"

#include "BuildContext.h"
#include "MeshTreeNesting.h"
#include "LineCompose.h"
#include "OutlineLayout.h"

#include "wad/OutlineRepairs.h"

#include <cstddef>
#include <cstdint>

void ListMeshTree(BuildContext& c) {
    std::vector<std::int32_t>& words = c.wad.MeshTree;
    const std::int64_t count = ListedCount(c.wad.MeshTreeCount, words);
    std::size_t level = kFirstMeshLevel;
    std::size_t position = 0; // word within the current group of four, 1 to 4 once read
    std::int32_t mesh = 0;    // number of the current group's mesh
    NestingFlag flag = NestingFlag::HangBelowPrevious;
    std::int32_t group[kMeshGroupWords] = {}; // the current group's words as read

    for (std::int64_t i = 0; i < count; ++i) {
        c.Pump();
        if (i == 0) {
            c.SetLevel(kFirstMeshLevel, c.AddText(c.Level(1), MeshTreeLayout::MeshZero));
            c.counters.FocusNodeIndex = static_cast<std::int32_t>(c.store.Count() - 1);
            c.focusNodeAdded = true;
        }
        std::int32_t& word = words[static_cast<std::size_t>(i)];
        ++position;
        group[position - 1] = word;
        if (position == 1) {
            // A damaged flag hangs the mesh as its repair to 0 does, whether
            // or not the record gets the repair; the line keeps the value as
            // read, the record gets the repair.
            flag = DecodeNestingFlag(word);
            ++mesh;
            if (c.repairs && RepairMeshTreeFlag(word)) {
                c.Repaired();
                c.QuickFix();
            }
        } else if (position == kMeshGroupWords) {
            ComposeMeshGroupLine(c.line, mesh, group);
            const MeshLinePlace place = PlaceMeshLine(flag, level);
            if (place.Added) c.SetLevel(place.Entry, c.AddLine(c.Level(place.ParentEntry)));
            position = 0;
        }
    }
}
