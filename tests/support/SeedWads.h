#pragma once
// Small WADs built in code that reach different parts of the core: the empty
// WAD, single-object WADs the outline fully walks and the rebuild re-packs,
// the three kinds of damaged values, keyframe runs past the end of Frames,
// shared runs, WADs with several objects, and trailing bytes. They seed the
// fuzz corpus and feed the fault tests.
#include "support/WadFixture.h"

#include <string>
#include <vector>

struct SeedWad {
    std::string Name; // file name in the corpus
    WadFixture Wad;
};

std::vector<SeedWad> SeedWads();
