#pragma once
// The data replaced objects leave behind in a WAD that a merge changes. What
// a replaced object reached (its mesh pointers and the meshes they start,
// its mesh-tree groups, and the state changes, dispatches, command words
// and keyframes of its animations, each as the runs its extract would copy,
// ObjectRuns.h) goes once no object of the result reaches it; what another
// object also reaches stays, and every reference after a dropped item is
// re-based (SectionReferences.h). The replaced animations themselves are
// the merge's to remove (AnimationShift.h).
//
// Mesh bytes go in whole four-byte blocks, so every mesh after them keeps its
// alignment, and only when every mesh that stays decodes (an undecodable one
// could reach any of them); the budget is the decoder's. With a dropped
// mesh go the texture entries that only its polygons named (never entry 0,
// which a mirrored quad cannot take, so the entry after it must not move
// there), and the pages that only those entries lay on; every staying
// polygon's texture word and every staying entry's page are renumbered.
#include "ObjectRuns.h"

#include "wad/MovableAnimations.h"
#include "wad/Wad.h"

#include <cstdint>
#include <vector>

struct LeftBehind {
    std::vector<Run> MeshPointers, MeshTree, StateChanges, Dispatches, Commands, Frames;
    bool Empty() const {
        return MeshPointers.empty() && MeshTree.empty() && StateChanges.empty() && Dispatches.empty() &&
               Commands.empty() && Frames.empty();
    }
};

// Adds what movable `m` of `wad` reaches, its animations being `animations`
// (a reference past its section reaches the rest of it), its rotation walks
// taken from `walkBudget` (RotationWalkBudget).
void AddMovableData(LeftBehind& left, const TWad& wad, std::int64_t m, AnimationRange animations,
                    std::int64_t& walkBudget);
// Adds what static mesh `s` of `wad` reaches.
void AddStaticData(LeftBehind& left, const TWad& wad, std::int64_t s);

// Drops from `wad` what `left` holds and none of its objects reaches (nor
// any animation outside every movable's range), and sets every count.
void DropUnusedData(TWad& wad, const LeftBehind& left);
