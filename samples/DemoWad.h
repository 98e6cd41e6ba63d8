#pragma once
// The bundled sample: a small winged creature with five animations, built in
// code so that samples/demo.wad can be regenerated and compared byte for byte.
#include "wad/Wad.h"

// One movable, no static mesh. Every run is already packed in animation
// order; exactly two values are damaged so that the outline's repairs show:
// animation 4 ends one frame before it starts, and mesh 07's nesting flag is 7.
TWad MakeDemoWad();
