#pragma once
// Points and rigid transforms of the posed meshes. Axes as the game has them:
// X to the right, Y down, Z forward, in the file's units. Column vectors: a
// transform maps p to Rotation * p + Translation.
#include <array>

struct Vec3 {
    double X = 0, Y = 0, Z = 0;
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.X + b.X, a.Y + b.Y, a.Z + b.Z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.X - b.X, a.Y - b.Y, a.Z - b.Z}; }
    friend Vec3 operator*(double s, Vec3 v) { return {s * v.X, s * v.Y, s * v.Z}; }
    friend bool operator==(Vec3, Vec3) = default;
};

inline double Dot(Vec3 a, Vec3 b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }
inline Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}

struct Transform {
    std::array<std::array<double, 3>, 3> Rotation{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}; // [row][column]
    Vec3 Translation;

    Vec3 Apply(Vec3 p) const {
        const auto& r = Rotation;
        return {r[0][0] * p.X + r[0][1] * p.Y + r[0][2] * p.Z + Translation.X,
                r[1][0] * p.X + r[1][1] * p.Y + r[1][2] * p.Z + Translation.Y,
                r[2][0] * p.X + r[2][1] * p.Y + r[2][2] * p.Z + Translation.Z};
    }
    // This transform after `inner`: (this * inner)(p) = this(inner(p)).
    Transform operator*(const Transform& inner) const;
};

// A pure translation.
Transform Translation(Vec3 t);
// Ry(y) * Rx(x) * Rz(z), right-handed, each angle in full turns.
Transform RotationYXZ(double xTurns, double yTurns, double zTurns);
