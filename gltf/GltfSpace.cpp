#include "GltfSpace.h"

#include <cmath>

std::array<float, 3> GltfSpace::Direction(Vec3 d) {
    const double length = std::sqrt(Dot(d, d));
    if (length == 0) return {0, 0, 0};
    return {float(-d.X / length + 0.0), float(-d.Y / length + 0.0), float(d.Z / length + 0.0)};
}

Transform GltfSpace::HalfTurned(const Transform& t) {
    // The half turn H = diag(-1, -1, 1) is its own inverse; H R H flips the
    // sign of the entries that mix z with x or y.
    Transform out;
    out.Rotation = t.Rotation;
    auto& r = out.Rotation;
    r[0][2] = -r[0][2];
    r[1][2] = -r[1][2];
    r[2][0] = -r[2][0];
    r[2][1] = -r[2][1];
    return out;
}

std::array<float, 4> GltfSpace::Rotation(const Transform& t) {
    // The rotation in glTF's axes is H R H.
    const auto r = HalfTurned(t).Rotation;
    // The matrix to a quaternion by its largest component, for accuracy.
    double x, y, z, w;
    const double trace = r[0][0] + r[1][1] + r[2][2];
    if (trace > 0) {
        const double s = 2 * std::sqrt(trace + 1);
        w = s / 4;
        x = (r[2][1] - r[1][2]) / s;
        y = (r[0][2] - r[2][0]) / s;
        z = (r[1][0] - r[0][1]) / s;
    } else if (r[0][0] > r[1][1] && r[0][0] > r[2][2]) {
        const double s = 2 * std::sqrt(1 + r[0][0] - r[1][1] - r[2][2]);
        w = (r[2][1] - r[1][2]) / s;
        x = s / 4;
        y = (r[0][1] + r[1][0]) / s;
        z = (r[0][2] + r[2][0]) / s;
    } else if (r[1][1] > r[2][2]) {
        const double s = 2 * std::sqrt(1 + r[1][1] - r[0][0] - r[2][2]);
        w = (r[0][2] - r[2][0]) / s;
        x = (r[0][1] + r[1][0]) / s;
        y = s / 4;
        z = (r[1][2] + r[2][1]) / s;
    } else {
        const double s = 2 * std::sqrt(1 + r[2][2] - r[0][0] - r[1][1]);
        w = (r[1][0] - r[0][1]) / s;
        x = (r[0][2] + r[2][0]) / s;
        y = (r[1][2] + r[2][1]) / s;
        z = s / 4;
    }
    const double n = std::sqrt(x * x + y * y + z * z + w * w);
    return {float(x / n), float(y / n), float(z / n), float(w / n)};
}
