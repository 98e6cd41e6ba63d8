#pragma once
// What the outline of a record will take once RebuildWad has re-packed it,
// worked out before the rebuild, so that a rebuild whose second outline
// would not fit is refused before any of its work. An upper bound: the
// record's own outline, the lines the re-packed sections add, and every
// keyframe the rebuild copies listed at its longest (each rotation entry one
// word), since keyframes that lay past the end of Frames are all there
// afterwards. For a WAD without such keyframes it stays within three times
// the true figure (the record's own keyframe lines are counted twice). Lines and MemoryBytes only: the rebuild writes no dump.
#include "OutlineMeasure.h"

#include "wad/RecordView.h"

struct TWad;

// `wad` as loaded or as a full outline left it: the outline's repairs are
// applied to a view of it, as the rebuild command's outline applies them.
// Throws the PellomarError RebuildWad would throw when it refuses the record.
OutlineNeed MeasureRebuiltOutline(const TWad& wad);
// The same from what a caller has already worked out: `repaired`, the
// repaired view of the record (RepairedWad.h), and `ownOutline`, the
// record's full outline measured with the repairs
// (MeasureOutline(record, false)), which is then not measured again.
OutlineNeed MeasureRebuiltOutline(const RecordView& repaired, OutlineNeed ownOutline);
