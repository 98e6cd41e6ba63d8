#pragma once
// Checks a loaded record against the conditions of a well-formed WAD and
// reports what the outline would repair and what a rebuild would refuse.
// It reads the record only, never outside an array. Its time grows with the
// record plus what the animations list: each command walked once per owning
// animation (as a rebuild walks them) and each stored keyframe in constant time.
#include "VornWadUnit.h"

#include <cstdint>
#include <string>
#include <vector>

enum class WadSeverity {
    Error,   // a rebuild would refuse it, or a reader following it would leave its array
    Warning, // a damaged value the outline repairs when it lists the WAD
    Note,    // an oddity that stock WADs have and that every routine handles
};

struct WadFinding {
    WadSeverity Severity = WadSeverity::Note;
    std::string Record;       // "Animation", "StateChange", "MeshTree", ... or "WAD" for the whole file
    std::int64_t Index = -1;  // element (or word) index in that section; -1 for the whole file
    std::string Field;        // the value's field name
    std::int64_t Value = 0;   // the value as the record holds it (or as a rebuild would compute it)
    std::string Limit;        // what the value must satisfy, e.g. ">= 9"
    std::uint64_t Offset = 0; // file offset of the value
    std::string Text;         // one line for a level builder, without severity, record or offset
};

const char* SeverityName(WadSeverity severity); // "error", "warning", "note"

// "Animation 12" or "WAD".
std::string FindingSubject(const WadFinding& finding);
// "error: Animation 12: FrameSize 7 is below 9 (at offset 1234)".
std::string FormatFinding(const WadFinding& finding);

// Every finding, in file order of the values they name. Throws PellomarError
// when the record's counts and arrays are out of step (no load leaves that).
std::vector<WadFinding> CheckWad(const TWad& wad);
