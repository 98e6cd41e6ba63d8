#pragma once
// The lines of the outline that stand for a movable or a static mesh (its
// own "Movable 8" line under "# Movables: ", "StaticMesh 0" under
// "# StaticMesh: "), found by their place, never by their text, and the
// slot names they are shown and found by. The line's text stays as the
// outline writes it: the name is beside it, not in it, so the dump, a
// copied line and a search of the text see what they always saw.
#include "OutlineStore.h"

#include "wad/Wad.h"

#include <string_view>
#include <vector>

// The slot name of the object whose own line `node` is; empty for every
// other line (its fields included) and for a number without a name. The
// store must be the outline of `wad`, sealed.
std::string_view SlotNameOfLine(const OutlineStore& store, const TWad& wad, OutlineStore::NodeIndex node);

// The own lines of the objects whose slot name contains `folded` (a needle
// lowered by FoldCase), in pre-order; none for an empty needle or a store
// that is not sealed.
std::vector<OutlineStore::NodeIndex> LinesOfObjectsNamed(const OutlineStore& store, const TWad& wad,
                                                         std::string_view folded);
