#include "PoseMath.h"

#include <cmath>
#include <numbers>

Transform Transform::operator*(const Transform& inner) const {
    Transform out;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0;
            for (int k = 0; k < 3; ++k) s += Rotation[i][k] * inner.Rotation[k][j];
            out.Rotation[i][j] = s;
        }
    out.Translation = Apply(inner.Translation);
    return out;
}

Transform Translation(Vec3 t) {
    Transform out;
    out.Translation = t;
    return out;
}

namespace {

// Sine and cosine of a fraction of a turn, exact at the quarter turns so
// that hand-worked poses compare equal.
void SinCos(double turns, double& s, double& c) {
    const double quarters = turns * 4;
    if (quarters == std::floor(quarters)) {
        static constexpr double kSin[] = {0, 1, 0, -1}, kCos[] = {1, 0, -1, 0};
        const int q = static_cast<int>(std::fmod(std::fmod(quarters, 4) + 4, 4));
        s = kSin[q];
        c = kCos[q];
        return;
    }
    const double radians = turns * 2 * std::numbers::pi;
    s = std::sin(radians);
    c = std::cos(radians);
}

} // namespace

Transform RotationYXZ(double xTurns, double yTurns, double zTurns) {
    double sx, cx, sy, cy, sz, cz;
    SinCos(xTurns, sx, cx);
    SinCos(yTurns, sy, cy);
    SinCos(zTurns, sz, cz);
    // Ry = [[cy,0,sy],[0,1,0],[-sy,0,cy]], Rx = [[1,0,0],[0,cx,-sx],[0,sx,cx]],
    // Rz = [[cz,-sz,0],[sz,cz,0],[0,0,1]]; the product written out.
    Transform t;
    t.Rotation = {{{cy * cz + sy * sx * sz, -cy * sz + sy * sx * cz, sy * cx},
                   {cx * sz, cx * cz, -sx},
                   {-sy * cz + cy * sx * sz, sy * sz + cy * sx * cz, cy * cx}}};
    return t;
}
