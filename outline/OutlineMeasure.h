#pragma once
// What building and dumping the outline of a record will take, worked out
// from its counts alone, before any line is made: so that a command (and the
// window) can refuse a hostile file at once instead of running out of memory
// or disk many minutes later. The lines and the dump's bytes are exact (the
// listing is simulated, mesh-tree nesting and keyframe walks included, in
// time linear in the record); the store's memory is an upper bound within a
// few percent. A fuzz target holds all three to what a build makes.
#include "OutlineBuilder.h"

#include <cstdint>

struct TWad;

struct OutlineNeed {
    std::uint64_t Lines = 0;       // lines of the outline
    std::uint64_t DumpBytes = 0;   // bytes of its text dump, tabs and line ends included
    std::uint64_t MemoryBytes = 0; // what the outline store holds for it
};

// The outline that BuildOutline(wad, quickLoad, ..., repairs) makes (the
// repairs change keyframe counts). Reads the record only; linear in its
// elements and mesh-tree words, plus one step for each distinct keyframe
// position (FrameSize and start) that some animation lists, however many
// animations list it, and at most one pass over Frames.
OutlineNeed MeasureOutline(const TWad& wad, bool quickLoad, OutlineRepairs repairs = OutlineRepairs::Apply);
