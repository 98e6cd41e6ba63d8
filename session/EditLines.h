#pragma once
// Edits and the outline's lines: which value a line shows (for an editor
// opened on it), which line shows a value, and that line's text made again
// from the layout after the value changed.
#include "EditPath.h"

#include "outline/OutlineStore.h"
#include "wad/Wad.h"

#include <optional>
#include <string>

// The path of the value `node` shows, when an edit can name it: a field
// line, a one-value item, the version or a count line, a mesh-tree group
// (the whole group), a keyframe's box, offset or rotation line. None for the
// other lines (headers, items with field lines, "Frame 05", "BoundingBox").
std::optional<EditPath> EditPathOfLine(const OutlineStore& store, const TWad& wad, OutlineStore::NodeIndex node);

// The line that shows `path`'s value (a mesh-tree word: its group's line);
// kNoNode when the outline lists none.
OutlineStore::NodeIndex LineOfEditPath(const OutlineStore& store, const TWad& wad, const EditPath& path);

// The text of that line for the record as it is now. Throws PellomarError
// when the record has no such value.
std::string EditLineText(const TWad& wad, const EditPath& path);
