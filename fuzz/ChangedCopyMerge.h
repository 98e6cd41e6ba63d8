#pragma once
// The merge's replacement of an object by a copy that differs from it (one
// keyframe word, a mesh-tree word or a bounding-box coordinate changed), so
// that the merge replaces it instead of leaving the copy out as identical,
// and drops what only the replaced object used.
#include "objects/ObjectMove.h"
#include "wad/Wad.h"

#include <span>

// Replaces the first of `objects` of `wad` that extracts and can be changed
// by its changed extract: the merge succeeds or throws PellomarError (leaving
// `wad` as it was); the result loads again, and every other of its first
// objects whose ObjectId (IdObj) the WAD holds once extracts byte-identical
// to before, unless it reads up to the end of a section (where the merge
// appends) or the merge warned that appended data changes what one of the
// target's objects reads. A WAD of one object gets a twin of it first, under
// another id, sharing its meshes and textures. A broken promise throws
// FuzzPropertyViolation.
void RequireChangedCopyReplacesOnlyItsObject(TWad& wad, std::span<const ObjectRef> objects);
