#pragma once
// Where a value of the record is in the outline, and which value a line of
// the outline shows: both worked out from the line's place (its section, item
// and field rows), when asked, with the offsets from the record's one section
// table. Nothing is kept per line.
#include "OutlineLayout.h"
#include "OutlineStore.h"

#include "wad/Wad.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The fields of the element records the outline lists under each item, in
// its order; empty for records whose items have no field lines.
std::span<const OutlineField> OutlineFieldsOf(std::string_view record);

// The line of a finding's or repair's value: the field line when there is
// one, else the item's (element's) line, else the section's header, else the
// root. `record` and `field` are named as in WadFinding ("Animation" and
// "FrameEnd", "MeshTree" with the word index and "NestingFlag", "WAD" and a
// count field). The store must be sealed; kNoNode when it is empty.
// `wad` is the record the outline was built from (its mesh-tree groups say
// which line is whose).
OutlineStore::NodeIndex LineOfValue(const OutlineStore& store, const TWad& wad, std::string_view record,
                                    std::int64_t index, std::string_view field);

// The value a line shows, as far as it is one place in the file.
struct LineValue {
    std::string Record;      // "Animation", "WAD", ...; empty when the line is no value of the file
    std::int64_t Index = -1; // element (or word) index; -1 for the whole file
    std::string Field;       // the field, or empty for a whole element
    std::uint64_t Offset = 0;
    std::uint64_t Size = 0;  // bytes at Offset; 0 when the bytes are not in the record
    std::string Bytes;       // the record's bytes there in hex, as the file holds them ("4B 00")
};

// What `node` shows of `wad`, for a full or quick-load outline of that record.
LineValue ValueOfLine(const OutlineStore& store, const TWad& wad, OutlineStore::NodeIndex node);
