#pragma once
// Which of a movable's animations an export writes: a list of indexes and
// ranges such as "0,5,100-110", counted from the movable's first animation
// (its own animation 0, whatever its index in the WAD). Parsed without
// knowing the movable; resolved against its animations when it is exported,
// so a range is never expanded before it is known to lie within them.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// "0,5,100-110": the choice as ParseAnimationChoice reads it.
std::string AnimationChoiceText(const AnimationChoice& choice);
