#pragma once
// Checks a loaded record against the rulebook (WadRules.h) as the commands
// see it: the outline's repairs are applied to a copy first and each is
// reported as a warning; then everything still wrong with the repaired
// record is reported, with what it stops. It reads the record only, never
// outside an array, in time linear in the file (see WadRules.h).
#include "Wad.h"

#include <cstdint>
#include <string>
#include <vector>

enum class WadSeverity {
    Error,   // a command refuses it, or a reader following it would leave its array
    Warning, // a value the outline repairs, or a broken condition of a well-formed WAD that the tool handles
    Note,    // a harmless oddity that stock WADs have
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
    // What it makes fail. The full outline (and so dump, fix and rebuild,
    // which build it) stops on it; RebuildWad refuses it. Whatever stops the
    // outline also stops the rebuild command, so it blocks both.
    bool BlocksOutline = false;
    bool BlocksRebuild = false;
};

const char* SeverityName(WadSeverity severity); // "error", "warning", "note"

// The commands a finding makes fail, out of "outline" and "rebuild", in that order.
std::vector<const char*> BlockedCommands(const WadFinding& finding);

// "Animation 12" or "WAD".
std::string FindingSubject(const WadFinding& finding);
// The same, with a movable or static mesh named by its number and slot name
// from `wad`, the record checked: "Movable 8 (ObjectId 8, LARA_SKIN)".
std::string FindingSubject(const WadFinding& finding, const TWad& wad);
// "error: Animation 12: FrameOffset -2 is below 0 (at offset 1234) (the rebuild refuses it)":
// a finding that stops the outline ends in "(stops the outline)" instead.
std::string FormatFinding(const WadFinding& finding);
// The same, with a movable or static mesh named by its number and slot name
// as well ("error: Movable 1 (ObjectId 1, PISTOLS_ANIM): ..."), from `wad`,
// the record checked.
std::string FormatFinding(const WadFinding& finding, const TWad& wad);

// Every finding, in file order of the values they name. Throws
// std::logic_error when the record's counts and arrays are out of step (a
// broken contract of the caller: no load leaves that), and PellomarError
// only for running out of memory.
std::vector<WadFinding> CheckWad(const TWad& wad);
