#pragma once
// One value of a record set to another: what may be set and to what, worked
// out before anything changes, and the bytes that change.
//
// A value outside its field's type (8, 16 or 32 bits, signed or not) is
// refused with the range. Counts that the record's structure decides (the
// section counts and the run lengths NumMeshes, NumStateChanges,
// NumAnimDispatch and NumAnimCom) are refused with the command that changes
// them. A value the format's rules forbid is allowed: the check says what it
// breaks. A rotation entry may change its form (one word for a single axis,
// two for all three) while the meshes its keyframe holds still fit
// FrameSize. A keyframe word that other animations read changes them as
// well: the plan names them, for the face to ask first.
#include "EditPath.h"

#include "wad/RotationEntry.h"
#include "wad/Wad.h"
#include "wad/WadLayout.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A run of one section's array that an edit replaces, as the record holds
// it in memory (host byte order), before and after.
struct RecordChange {
    WadSection Section = WadSection::Animations;
    std::uint64_t Byte = 0; // into the section's array
    std::vector<std::uint8_t> Before, After;
};

struct FieldEdit {
    EditPath Path;
    std::string Before, After; // the value as its line shows it
    RecordChange Change;
    // Other animations whose keyframes read the changed words (in order).
    std::vector<std::int64_t> AlsoChanges;
    // The outline changes beyond this value's own line: the keyframe
    // listing after an animation's frame fields, the nesting after a flag,
    // the entries after a rotation's form, other keyframes' lines.
    bool Reshapes = false;

    // "animation 103 NextAnimation: 103 -> 104"
    std::string Summary() const;
};

// The edit that sets `path` to the value `text` in `wad`, not made yet.
// Throws PellomarError "<path>: <reason>" when it cannot be made.
FieldEdit PlanFieldEdit(const TWad& wad, const EditPath& path, std::string_view text);

// The value `path` holds now, as its line shows it (an editor starts from it).
// Throws PellomarError when the record has no such value.
std::string EditValueText(const TWad& wad, const EditPath& path);

// The words a KeyframeWord or Rotation path names now (throws as above).
std::uint16_t KeyframeWordOf(const TWad& wad, const EditPath& path);
RotationEntry RotationEntryOf(const TWad& wad, const EditPath& path);

// Writes the change's After bytes (forward) or its Before bytes into the record.
void ApplyRecordChange(TWad& wad, const RecordChange& change, bool forward);

// The bytes the record holds now where `change` writes (as many as its Before).
std::vector<std::uint8_t> CurrentBytes(const TWad& wad, const RecordChange& change);
// Whether the change is of the version word, which lies before every section.
bool ChangesVersion(const RecordChange& change);

// The file offset of the change's first byte.
std::uint64_t FileOffsetOf(const TWad& wad, const RecordChange& change);

// "animations 104, 105 and 106"
std::string AnimationList(const std::vector<std::int64_t>& animations);
