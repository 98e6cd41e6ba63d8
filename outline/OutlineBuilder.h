#pragma once
// Builds the outline of a TWad into an OutlineStore, repairing the three
// kinds of damaged values in the record as it goes. Free of any GUI: the
// window and the command line run this very code and supply only what is the
// platform's through OutlinePlatform.
#include "OutlineStore.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct TWad;

// The window's fields that the build reads and writes.
struct OutlineCounters {
    std::int32_t FocusNodeIndex = 0; // pre-order index of the node to expand and select
    std::int32_t FixCount = 0;       // counted quick fixes since the last save
    std::int32_t PumpCounter = 0;    // pump calls since the message loop last ran
    // Repairs the last build wrote into the record, counted or not, in the
    // order ListOutlineRepairs lists them; a build that stopped counts those
    // it made before the stop.
    std::int64_t RepairsWritten = 0;
};

// What the build needs from the platform. The defaults do nothing (headless).
class OutlinePlatform {
public:
    virtual ~OutlinePlatform() = default;
    virtual void ProcessMessages() {}
    virtual void Beep() {}
    virtual void SetFixText(const std::string& text) { (void)text; } // status panel 1
};

// How far the outline reaches, so that a view can size itself to its widest
// line without a pass over the lines.
struct OutlineExtent {
    std::size_t Depth = 0;      // levels of the deepest line below the root
    std::size_t TextLength = 0; // characters of the longest line
};

// Whether the build writes its three repairs into the record.
enum class OutlineRepairs {
    Apply, // as the window does: the lines show repaired values, the record keeps them
    Omit,  // every value as the file has it, the record untouched; the lines hang as with repairs
};

// Replaces the outline by that of `wad` and applies the quick fixes to `wad`.
// Throws PellomarError; the nodes added so far then stay (sealed) in `store`.
// `extent`, when given, describes the lines added, also those of a failed build.
void BuildOutline(TWad& wad, bool quickLoad, OutlineStore& store, OutlineCounters& counters,
                  OutlinePlatform& platform, OutlineExtent* extent = nullptr,
                  OutlineRepairs repairs = OutlineRepairs::Apply);

// Runs the message loop on every 501st call.
void PumpMessages(OutlineCounters& counters, OutlinePlatform& platform);
// Counts one quick fix, shows the count and beeps.
void CountQuickFix(OutlineCounters& counters, OutlinePlatform& platform);
