/*
 * Freeing drops the texture block and clears Loaded; counts stay.
 */
#include "Wad.h"

void InitWad(TWad& wad) { wad.Loaded = false; }

void FreeWad(TWad& wad) {
    if (!wad.Loaded) return;
    wad.TextureBitmap.reset();
    wad.Loaded = false;
}
