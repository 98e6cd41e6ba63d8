#pragma once
// What building and dumping the outline of a record will take, worked out
// from its counts alone, before any line is made: so that a command (and the
// window) can refuse a hostile file at once instead of running out of memory
// or disk many minutes later. Every figure is an upper bound that stays close
// to the truth for real WADs (within a few times); it is never below it.
#include "OutlineBuilder.h"

#include <cstdint>

struct TWad;

struct OutlineNeed {
    std::uint64_t Lines = 0;       // lines of the outline
    std::uint64_t DumpBytes = 0;   // bytes of its text dump, tabs and line ends included
    std::uint64_t MemoryBytes = 0; // what the outline store holds for it
};

// The outline that BuildOutline(wad, quickLoad, ..., repairs) makes (the
// repairs change keyframe counts). Linear in the number of animations and
// mesh-tree words; reads the record only.
OutlineNeed MeasureOutline(const TWad& wad, bool quickLoad, OutlineRepairs repairs = OutlineRepairs::Apply);
