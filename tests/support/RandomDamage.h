#pragma once
// Damage drawn at random in the values the rules look at: animation fields
// (rate, start, end, size, offset), state-change, command and dispatch runs,
// command words, mesh-tree flags, keyframe words, a shortened Frames and a
// missing mesh pointer list. Counts stay in step with the arrays, so the
// damaged fixture always loads.
#include "WadFixture.h"

#include <random>

void DamageAtRandom(WadFixture& fixture, std::mt19937& random);
