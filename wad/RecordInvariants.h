#pragma once
// The record's invariant, stated once: every count is at least 0 and its
// array holds exactly the bytes the count stands for (see WadLayout.h).
// TextureBitmap, the one plain block, is present with TextureSize bytes
// whenever TextureSize is above 0, except in a released record (Loaded
// false), which keeps the count of the block it let go.
//
// Load and rebuild leave every record within it; save, copy, rebuild, check
// and the outline take it as given and refuse a record that breaks it. No
// file can lead to such a record, only code that changed an array without its
// count, so the refusal is a std::logic_error, not a complaint about a file.
#include "Wad.h"

#include <string>

// Whether a missing texture block is allowed in a released record (copy and
// the walks that never read the block) or not (saving, which writes it).
enum class TextureBlock { MayBeReleased, Required };

// Empty when the record keeps the invariant; otherwise what breaks it first,
// as "FrameWordCount is 13 but Frames holds 24 bytes".
std::string SectionOutOfStep(const TWad& wad, TextureBlock block = TextureBlock::MayBeReleased);

// Throws std::logic_error("The WAD record is inconsistent: " + SectionOutOfStep(...))
// when the record breaks the invariant.
void RequireSectionsInStep(const TWad& wad, TextureBlock block = TextureBlock::MayBeReleased);
