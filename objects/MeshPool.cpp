#include "MeshPool.h"

#include "pose/MeshDecode.h"
#include "wad/PellomarError.h"

#include <limits>
#include <set>

namespace {

std::string Key(std::span<const std::uint8_t> bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

} // namespace

MeshPool::MeshPool(TWad& dest) : dest_(dest) {
    const std::span<const std::uint8_t> data(dest.MeshData);
    const std::uint64_t budget = kDecodeBudgetFactor * data.size() + 4096;
    std::uint64_t read = 0;
    const std::set<std::int32_t> offsets(dest.MeshPointers.begin(), dest.MeshPointers.end());
    for (const std::int32_t offset : offsets) {
        if (read > budget) break;
        try {
            const DecodedMesh mesh = DecodeMesh(data, offset);
            read += mesh.End - std::uint64_t(offset);
            if (offset % 4 == 0 && (mesh.End - std::uint64_t(offset)) % 4 == 0)
                meshes_.emplace(Key(data.subspan(std::size_t(offset), std::size_t(mesh.End) - std::size_t(offset))),
                                offset);
        } catch (const PellomarError&) {
            // A mesh that does not decode is nothing to share, but reading it
            // up to its fault counts: overlapping meshes that each fail late
            // would otherwise read MeshData once per pointer.
            read += MeshDecodeBytes(data, offset);
        }
    }
}

std::int32_t MeshPool::Mesh(std::span<const std::uint8_t> bytes) {
    std::string key = Key(bytes);
    if (const auto known = meshes_.find(key); known != meshes_.end()) return known->second;
    // Padding goes in front: 10 bytes of data grow to 12 and the mesh starts at 12. The bytes
    // passed in must not be a view of MeshData, since growing it can move them.
    std::vector<std::uint8_t>& data = dest_.MeshData;
    while (data.size() % 4 != 0) data.push_back(0);
    const std::uint64_t end = data.size() + bytes.size();
    // Mesh pointers are signed 32-bit byte offsets.
    if (end > std::uint64_t(std::numeric_limits<std::int32_t>::max()))
        throw PellomarError("MeshData would grow past 2 GiB, more than a mesh pointer can reach");
    const auto offset = std::int32_t(data.size());
    data.insert(data.end(), bytes.begin(), bytes.end());
    dest_.MeshWordCount = std::int32_t(data.size() / 2);
    meshes_.emplace(std::move(key), offset);
    return offset;
}
