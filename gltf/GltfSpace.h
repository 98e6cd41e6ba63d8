#pragma once
// From the WAD's axes (x right, y down, z forward) to glTF's (y up): a point
// (x, y, z) becomes (-x, -y, z) x scale, a half turn about z. Both keep the
// object facing +z and a half turn is no reflection, so nothing is mirrored.
#include "pose/PoseMath.h"

#include <array>

struct GltfSpace {
    double Scale = 1.0 / 1024; // one 1024-unit sector is one metre

    std::array<float, 3> Point(Vec3 p) const {
        // + 0.0 turns the -0 of a negated 0 into 0, which reads better in the JSON.
        return {float(-p.X * Scale + 0.0), float(-p.Y * Scale + 0.0), float(p.Z * Scale + 0.0)};
    }
    // A direction of unit length (the half turn, no scale); (0, 0, 0) stays.
    static std::array<float, 3> Direction(Vec3 d);
    // The rotation part of `t` as a unit quaternion (x, y, z, w) in glTF's axes.
    static std::array<float, 4> Rotation(const Transform& t);

    // The way back, for the import: a point of glTF's axes in the WAD's
    // axes and units, and a rotation (the rotation part of `t`) likewise.
    // The half turn is its own inverse, so both directions flip the same signs.
    Vec3 WadPoint(const std::array<double, 3>& p) const {
        return {-p[0] / Scale + 0.0, -p[1] / Scale + 0.0, p[2] / Scale + 0.0};
    }
    static Transform WadRotation(const Transform& t) { return HalfTurned(t); }

private:
    // H R H for the half turn H = diag(-1, -1, 1): the rotation part only.
    static Transform HalfTurned(const Transform& t);
};
