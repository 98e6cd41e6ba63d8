#pragma once
// Small WADs that hold the faults the session's operations once let
// through, built in code, for the tests of the command line and of the
// operations themselves.
#include "support/WadFixture.h"

#include <cstdint>

// 1,001 static meshes, each a textured triangle on the one texture page:
// a WAD of about 229 KB whose exports each carry the page's PNG.
WadFixture ManyStaticsFixture(int statics = 1001);

// `movables` movables of one empty mesh each (at most 32,767: Animation is
// 16 bits), movable m with ObjectId m and animation m of one keyframe, all
// reading the same stored keyframe: 58 bytes a movable. Every
// command that walks all movables works through their animation ranges.
WadFixture ManyMovablesFixture(int movables);

// One movable of `meshes` meshes (a triangle each) whose one animation spans
// 65,535 frames at rate 1 with FrameSize 0, so that each of its 65,536
// keyframes reads the one keyframe stored: a file of about 3 KB.
WadFixture LongAnimationFixture(int meshes = 20);

// LongAnimationFixture(pointers) whose mesh pointers lie 4 bytes apart in
// 400,000 bytes of 0x7F: from every offset a mesh of 32,639 vertices and as
// many normals whose polygons run past the end, each overlapping the next,
// so that decoding them all would read the run once per pointer.
WadFixture OverlappingMeshesFixture(int pointers = 20'000);

// One movable whose full outline stops at animation 1 (FrameRate 0 over
// frames 0 to 5: no keyframe count), after it repaired the nesting flag 9 of
// the first mesh-tree group and, in the keyframe section, animation 0's
// FrameEnd 65535 to 0. A second outline would repair that FrameEnd again,
// to its FrameStart 4.
WadFixture StoppedOutlineFixture();

// Eleven animations of 65536 keyframes of 255 words past the end of Frames:
// a rebuild would write 367 MB of zeros for 500 bytes, while the outline
// lists one line for each animation's first keyframe, outside the data.
WadFixture KeyframesFarPastTheData();
