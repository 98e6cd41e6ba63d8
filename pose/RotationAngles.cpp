#include "RotationAngles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTurn = 2 * std::numbers::pi;

double Turns(double radians) { return radians / kTurn; }

std::int64_t Steps(double turns, double perTurn) { return std::llround(turns * perTurn); }

} // namespace

SolvedAngles SolveAngles(const Transform& t) {
    const auto& r = t.Rotation;
    // Written out, R = Ry Rx Rz has row 1 (cx sz, cx cz, -sx), column 2
    // (sy cx, -sx, cy cx) and, at cx = 0, R00 = cos(y -+ z), R01 = sin(y -+ z) resp. -sin(y + z).
    SolvedAngles out;
    const double sx = std::clamp(-r[1][2], -1.0, 1.0);
    out.X = Turns(std::asin(sx));
    if (std::abs(Steps(out.X, 4096)) == 1024) {
        out.Gimbal = true;
        out.X = sx > 0 ? 0.25 : -0.25;
        // Z = 0 until the caller chooses: Y carries the whole defined turn.
        out.Y = sx > 0 ? Turns(std::atan2(r[0][1], r[0][0])) : Turns(std::atan2(-r[0][1], r[0][0]));
        return out;
    }
    out.Y = Turns(std::atan2(r[0][2], r[2][2]));
    out.Z = Turns(std::atan2(r[1][0], r[1][1]));
    return out;
}

SolvedAngles ResolveGimbal(const SolvedAngles& angles, double z) {
    if (!angles.Gimbal) return angles;
    SolvedAngles out = angles;
    // SolveAngles holds the defined turn in Y with Z = 0: y - z for x = +1/4, y + z for x = -1/4.
    out.Z = z;
    out.Y = angles.X > 0 ? angles.Y + z : angles.Y - z;
    return out;
}

RotationEntry EntryOfAngles(const SolvedAngles& a) {
    const std::int64_t x = Steps(a.X, 4096) % 4096, y = Steps(a.Y, 4096) % 4096, z = Steps(a.Z, 4096) % 4096;
    if (x == 0 && y == 0) return SingleAxisEntry(RotationAxis::Z, z);
    if (y == 0 && z == 0) return SingleAxisEntry(RotationAxis::X, x);
    if (x == 0 && z == 0) return SingleAxisEntry(RotationAxis::Y, y);
    return ThreeAxisEntry(Steps(a.X, 1024), Steps(a.Y, 1024), Steps(a.Z, 1024));
}
