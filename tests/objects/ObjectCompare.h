#pragma once
// What an object looks like to every reader, worked out independently of
// the code that moves it, so that an object in one WAD can be compared with
// the same object in another: its rig, the values of every keyframe of its
// animations (or the reason one cannot be read), and each polygon of its
// meshes with the texture it shows (the entry's rectangle and the texels of
// its page, whatever the entry's and the page's numbers).
#include "objects/ObjectMove.h"
#include "wad/Wad.h"

#include <cstdint>
#include <string>
#include <vector>

struct ObjectLook {
    std::vector<std::string> Lines; // one fact a line; the first that differs tells what broke
};

ObjectLook LookOf(const TWad& wad, ObjectRef object);

// Whether a keyframe that `a` cannot read must be unreadable in `b` too, or
// may read anything there (a merge can put other keyframes after one that
// was stored past the end of Frames).
enum class Refused { MustMatch, MatchesAny };

// The first line where the two differ, or "" when they are equal.
std::string FirstDifference(const ObjectLook& a, const ObjectLook& b, Refused refused = Refused::MustMatch);
