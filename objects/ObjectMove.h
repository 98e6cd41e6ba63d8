#pragma once
// Moving objects between WADs. An extract is a new record holding exactly one
// movable or static mesh and what it references: its meshes (each distinct
// mesh once, sharing kept), its mesh-tree groups, its animations with their
// state changes, dispatches, commands and keyframes, and the texture entries
// and pages its polygons name, every index and offset re-based. A merge
// appends the objects of one record to another, sharing pages, entries and
// meshes that are byte-identical, keeps the movables in ObjectId order with
// their animations at the matching place, and shifts every animation index
// after that place.
//
// What the result cannot hold (a texture entry past a polygon's reach, a
// 16-bit index or offset overflowing, Animation above 32,767) is refused with
// PellomarError before the target changes: on any error the target is as it
// was. References that leave an object (a NextAnimation into another
// movable's animations) are kept at the same distance from the object's first
// animation, so that a merge back in place restores them, and are reported.
// Only WADs of version 129 are moved, the version whose texture words are
// known (pose/Textures.h).
#include "wad/MovableAnimations.h"
#include "wad/Wad.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class ObjectKind { Movable, Static };

struct ObjectRef {
    ObjectKind Kind = ObjectKind::Movable;
    std::int64_t Index = 0; // element index among the record's movables or static meshes
    friend bool operator==(const ObjectRef&, const ObjectRef&) = default;
};

struct MoveOptions {
    // Replace an object whose ObjectId (movable) or IdObj (static) the target
    // already holds, instead of refusing it.
    bool Replace = false;
    // Appended to the refusal of such an object ("--replace replaces it").
    std::string ReplaceHint;
};

struct MoveReport {
    std::vector<std::string> Warnings;       // about the moved objects, one line each
    // About the target's own objects, which a merge changed: a reference that
    // lost its animation, keyframes that now read appended data.
    std::vector<std::string> TargetWarnings;
};

// "movable 18 (ObjectId 41)", "static 4 (IdObj 12)".
std::string ObjectName(const TWad& wad, ObjectRef object);
// The reason a command refuses `object`, naming the object once, by
// ObjectName: a reason that names it already is kept; one that starts with
// its index alone ("movable 0: where its animations end ...", as the rig and
// the decoder word theirs) gets the whole name there instead; any other is
// prefixed with it ("<name>: <reason>").
std::string ObjectReason(const TWad& wad, ObjectRef object, std::string_view reason);
// Every object of the record: its movables, then its static meshes.
std::vector<ObjectRef> ObjectsOf(const TWad& wad);

// A new record (the source's version) holding the object alone. A caller
// that extracts many objects of `source` makes its MovableAnimationTable
// once and passes it.
TWad ExtractObject(const TWad& source, ObjectRef object, MoveReport& report,
                   const MovableAnimationTable* sourceAnimations = nullptr);

// Moves `objects` of `source` (in that order) into `target`. An object that
// an earlier one of them brought counts like one of the target's.
void MergeObjects(TWad& target, const TWad& source, std::span<const ObjectRef> objects, const MoveOptions& options,
                  MoveReport& report);
// Every object of `source`.
void MergeWad(TWad& target, const TWad& source, const MoveOptions& options, MoveReport& report);

// The objects of `target` that merging `objects` of `source` would replace.
std::vector<ObjectRef> ObjectsReplaced(const TWad& target, const TWad& source, std::span<const ObjectRef> objects);
