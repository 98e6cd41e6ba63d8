#pragma once
// A record and its outline, built without the repairs as the diff builds
// each of its sides. Header-only: the test kit links no outline library, so
// whatever includes this links it.
#include "outline/OutlineBuilder.h"
#include "outline/OutlineStore.h"
#include "wad/Wad.h"

#include <utility>

struct OutlinedWad {
    explicit OutlinedWad(TWad record) : Wad(std::move(record)) {
        OutlineCounters counters;
        OutlinePlatform headless;
        BuildOutline(Wad, false, Store, counters, headless, nullptr, OutlineRepairs::Omit);
    }
    ~OutlinedWad() { FreeWad(Wad); }
    OutlinedWad(const OutlinedWad&) = delete;
    OutlinedWad& operator=(const OutlinedWad&) = delete;

    TWad Wad;
    OutlineStore Store;
};
