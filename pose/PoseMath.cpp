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

// Keyframe angles are whole 4096ths of a turn (a two-word entry's 1024ths
// are too): their sines come from a table, exact at the quarter turns so that
// hand-worked poses compare equal. Other angles (between keyframes) are computed.
constexpr int kTableSteps = 4096;

struct SineTable {
    double Sin[kTableSteps];
    SineTable() {
        for (int i = 0; i < kTableSteps; ++i) Sin[i] = std::sin(i * 2 * std::numbers::pi / kTableSteps);
        for (int q = 0; q < 4; ++q) Sin[q * kTableSteps / 4] = q == 1 ? 1 : q == 3 ? -1 : 0;
    }
};

const SineTable& Table() {
    static const SineTable table;
    return table;
}

void SinCos(double turns, double& s, double& c) {
    const double steps = turns * kTableSteps;
    const double whole = std::floor(steps);
    if (steps == whole && std::abs(steps) < 1e9) {
        const auto i = static_cast<long long>(whole);
        const int at = static_cast<int>(((i % kTableSteps) + kTableSteps) % kTableSteps);
        const SineTable& t = Table();
        s = t.Sin[at];
        c = t.Sin[(at + kTableSteps / 4) % kTableSteps];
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
