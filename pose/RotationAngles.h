#pragma once
// A rotation taken apart into the game's angles, the inverse of the pose
// core's R = Ry(y) * Rx(x) * Rz(z) (RotationYXZ), and stored as a rotation
// entry. Where two triples give the same rotation the choices are those the
// stored WADs make: x within -1/4 ... 1/4 turn (a turn about x past a quarter
// is the triple (1/2 - x, 1/2, 1/2)); a single-axis entry when two of the
// angles are zero on its 1/4096 grid (no rotation at all is a z of 0); at
// x = +-1/4 turn only y -+ z is defined, and z comes from the caller.
#include "PoseMath.h"

#include "wad/RotationEntry.h"

#include <optional>

struct SolvedAngles {
    double X = 0, Y = 0, Z = 0; // turns; X within -1/4 ... 1/4
    // x lies on a quarter turn (its nearest 1/4096 step): Y and Z are then
    // one of many pairs, of which only Y - Z (x = +1/4) or Y + Z (x = -1/4)
    // is defined; ResolveGimbal picks the pair for a given Z.
    bool Gimbal = false;
};

// The angles of the rotation part of `r`, which must be a rotation
// (orthonormal, determinant 1, within rounding).
SolvedAngles SolveAngles(const Transform& r);

// At a gimbal pose (angles as SolveAngles gives them): the same rotation
// with Z = `z` and Y what it must be. Other poses stay as they are.
SolvedAngles ResolveGimbal(const SolvedAngles& angles, double z);

// The entry of the angles, each rounded to the nearest step of its form:
// single-axis (1/4096 turn) when two of them are zero at that step, else
// three-axis (1/1024 turn).
RotationEntry EntryOfAngles(const SolvedAngles& angles);
