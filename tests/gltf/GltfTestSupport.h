#pragma once
// Shared by the export's tests: the record as the command line exports it,
// and poses of the node tree read back from a file.
#include "GltfReadBack.h"

#include "gltf/GltfExport.h"
#include "gltf/PageImages.h"
#include "pose/PoseMath.h"
#include "wad/OutlineRepairs.h"
#include "wad/Wad.h"

#include <array>
#include <vector>

// The record with the outline's repairs, as pellomar-cli export sees it.
inline TWad Repaired(TWad wad) {
    for (const WadRepair& repair : ListOutlineRepairs(wad)) ApplyRepair(wad, repair);
    return wad;
}

inline GltfReadBack Exported(const TWad& wad, ObjectRef target, ExportOptions options, PageImages& pages,
                             std::vector<std::string>* warnings = nullptr) {
    const ExportedFile file = ExportObject(wad, target, options, pages);
    if (warnings) *warnings = file.Warnings;
    return GltfReadBack::Parse(file.Bytes);
}

// A rigid transform built from glTF's translation and (x, y, z, w) quaternion,
// written out here rather than taken from the export.
inline Transform FromTrs(const std::array<double, 3>& t, const std::array<double, 4>& q) {
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    Transform out;
    out.Rotation = {{{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                     {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                     {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}}};
    out.Translation = {t[0], t[1], t[2]};
    return out;
}

// The WAD's axes from glTF's at scale 1: the half turn about z is its own inverse.
inline Vec3 HalfTurn(Vec3 p) { return {-p.X, -p.Y, p.Z}; }
