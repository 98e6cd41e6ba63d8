#pragma once
// Small WADs that hold the faults the session's operations once let
// through, built in code, for the tests of the command line and of the
// operations themselves.
#include "support/WadFixture.h"

#include <cstdint>

// 1,001 static meshes, each a textured triangle on the one texture page:
// a WAD of about 229 KB whose exports each carry the page's PNG.
WadFixture ManyStaticsFixture(int statics = 1001);

// One movable of `meshes` meshes (a triangle each) whose one animation spans
// 65,535 frames at rate 1 with FrameSize 0, so that each of its 65,536
// keyframes reads the one keyframe stored: a file of about 3 KB.
WadFixture LongAnimationFixture(int meshes = 20);

// LongAnimationFixture(pointers) whose mesh pointers lie 4 bytes apart in
// 400,000 bytes of 0x7F: from every offset a mesh of 32,639 vertices and as
// many normals whose polygons run past the end, each overlapping the next,
// so that decoding them all would read the run once per pointer.
WadFixture OverlappingMeshesFixture(int pointers = 20'000);
