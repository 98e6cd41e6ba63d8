#pragma once
// What a user chooses of a movable's export: how its rig is written, and
// which of its animations: a list of indexes and ranges such as
// "0,5,100-110", counted from the movable's first animation (its own
// animation 0, whatever its index in the WAD). The list is parsed without
// knowing the movable and resolved against its animations when it is
// exported, so a range is never expanded before it is known to lie within them.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class GltfRig {
    Nodes, // the node tree with each mesh on its node
    Skin,  // the same tree as the joints of one skin, each mesh weighted
           // wholly to its joint: what Blender turns into an armature
};

struct AnimationChoice {
    std::vector<std::pair<std::int64_t, std::int64_t>> Ranges; // first and last, each first <= last
};

// Throws PellomarError saying what is wrong with `text` (empty, an empty
// item, a character that is no digit, a range that ends before it starts, a
// number too long).
AnimationChoice ParseAnimationChoice(std::string_view text);

// The chosen animations of a movable that has `count` of them, as its own
// indexes in ascending order, each once. Throws PellomarError naming the
// first index past the movable's animations.
std::vector<std::int64_t> ChosenAnimations(const AnimationChoice& choice, std::int64_t count);
