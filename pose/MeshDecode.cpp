/*
 * Turns the bytes at an offset of MeshData into a DecodedMesh through bounds-checked reads, and
 * estimates beforehand what that costs. One MeshReader carries the position through sphere,
 * vertices, normals or shades, and polygons, so the order of the reads is the format itself.
 * DecodeMesh lets a failure out as PellomarError; DecodeRigMeshes turns it into a line of text and
 * goes on with the next mesh. The cost functions repeat DecodeWith's walk without storing
 * anything, so a change to the layout or its checks belongs in both.
 */
#include "MeshDecode.h"

#include "MovableRig.h"

#include "wad/ByteCursor.h"
#include "wad/NumberText.h"
#include "wad/PellomarError.h"
#include "wad/Wad.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>

namespace {

constexpr std::uint16_t kTriangle = 8;
constexpr std::uint16_t kQuad = 9;

// What the decoder says when MeshData ends inside `what`.
auto EndsInside(const char* what) {
    return [what](std::uint64_t at, std::uint64_t size, std::uint64_t left) {
        return std::string(what) + " at byte " + Num(std::int64_t(at)) + " needs " + Num(std::int64_t(size)) +
               " bytes, but MeshData ends " + Num(std::int64_t(left)) + " bytes later";
    };
}

// Little-endian reads that never leave the mesh data; a read past its end
// throws, naming the part of the mesh that was being read.
class MeshReader {
public:
    MeshReader(std::span<const std::uint8_t> bytes, std::uint64_t pos) : cursor_(bytes, pos) {}

    std::uint64_t Pos() const { return cursor_.Pos(); }

    template <class T>
    T Read(const char* what) {
        return cursor_.Read<T>(EndsInside(what));
    }
    // Refuses to go on when fewer than `bytes` bytes are left.
    void Need(std::uint64_t bytes, const char* what) const { cursor_.Need(bytes, EndsInside(what)); }
    void Skip(std::uint64_t bytes, const char* what) { cursor_.Skip(bytes, EndsInside(what)); }

private:
    ByteCursor cursor_;
};

} // namespace

namespace {

// The decoding itself; `r` tells afterwards how far it read, also when it threw.
DecodedMesh DecodeWith(MeshReader& r, std::span<const std::uint8_t> meshData) {
    DecodedMesh mesh;
    for (std::int16_t& c : mesh.Centre) c = r.Read<std::int16_t>("the sphere centre");
    mesh.Radius = r.Read<std::int32_t>("the sphere radius");

    const std::int16_t vertices = r.Read<std::int16_t>("the vertex count");
    // Refused before the cast to an unsigned size, where -1 would become an enormous request.
    if (vertices < 0) throw PellomarError("the vertex count " + Num(vertices) + " is below 0");
    // Asking for the whole block before the resize keeps a false count from allocating: 1000
    // vertices need 6000 bytes, and with 500 left this throws while Vertices is still empty.
    r.Need(6ull * std::uint64_t(vertices), "the vertices");
    mesh.Vertices.resize(std::size_t(vertices));
    for (MeshVertex& v : mesh.Vertices) {
        v.X = r.Read<std::int16_t>("a vertex");
        v.Y = r.Read<std::int16_t>("a vertex");
        v.Z = r.Read<std::int16_t>("a vertex");
    }

    const std::int16_t normals = r.Read<std::int16_t>("the normal count");
    // The sign picks the form and the magnitude is the count: 20 means twenty normals of 6 bytes,
    // -20 twenty shades of 2 bytes. The count is held in 32 bits because -32768 becomes 32768, one
    // more than an int16_t can hold.
    mesh.Shaded = normals < 0;
    mesh.NormalCount = mesh.Shaded ? -std::int32_t{normals} : normals;
    r.Need((mesh.Shaded ? 2ull : 6ull) * std::uint64_t(mesh.NormalCount), mesh.Shaded ? "the shades" : "the normals");
    if (mesh.Shaded) {
        mesh.Shades.resize(std::size_t(mesh.NormalCount));
        for (std::int16_t& s : mesh.Shades) s = r.Read<std::int16_t>("a shade");
    } else {
        mesh.Normals.resize(std::size_t(mesh.NormalCount));
        for (MeshVertex& n : mesh.Normals) {
            n.X = r.Read<std::int16_t>("a normal");
            n.Y = r.Read<std::int16_t>("a normal");
            n.Z = r.Read<std::int16_t>("a normal");
        }
    }

    const std::uint16_t polygons = r.Read<std::uint16_t>("the polygon count");
    // A triangle, the shortest polygon, takes 12 bytes.
    r.Need(12ull * polygons, "the polygons");
    // The 12-byte floor can pass and still be too little for quads, which take 14. Two quads in 24
    // bytes get this far; the second has 10 left, enough for its shape and corners, and its
    // texture read throws.
    mesh.Polygons.resize(polygons);
    for (std::size_t p = 0; p < mesh.Polygons.size(); ++p) {
        MeshPolygon& polygon = mesh.Polygons[p];
        const std::uint64_t at = r.Pos();
        const std::uint16_t shape = r.Read<std::uint16_t>("a polygon shape");
        if (shape != kTriangle && shape != kQuad)
            throw PellomarError("polygon " + Num(std::int64_t(p)) + " at byte " + Num(std::int64_t(at)) + " has shape " +
                                Num(shape) + ", neither 8 (triangle) nor 9 (quad)");
        polygon.Corners = shape == kTriangle ? 3 : 4;
        polygon.At = at;
        for (std::size_t c = 0; c < polygon.Corners; ++c) {
            const std::uint16_t index = r.Read<std::uint16_t>("a polygon's vertex index");
            // Lets users of the mesh index Vertices with a stored corner without testing it again:
            // of 8 vertices, 7 passes and 8 throws.
            if (index >= mesh.Vertices.size())
                throw PellomarError("polygon " + Num(std::int64_t(p)) + " at byte " + Num(std::int64_t(at)) +
                                    " uses vertex " + Num(index) + " of " + Num(std::int64_t(mesh.Vertices.size())));
            polygon.Vertices[c] = index;
        }
        polygon.TextureAt = r.Pos();
        polygon.Texture = r.Read<std::uint16_t>("a polygon's texture");
        polygon.Attributes = r.Read<std::uint8_t>("a polygon's attributes");
        r.Skip(1, "a polygon's last byte");
    }
    // Meshes are padded to a multiple of four bytes; the padding may be missing at the very end.
    mesh.End = std::min<std::uint64_t>((r.Pos() + 3) & ~std::uint64_t{3}, meshData.size());
    return mesh;
}

// An offset equal to the size is refused too, as no byte lies there, so empty MeshData refuses
// every offset.
void CheckOffset(std::span<const std::uint8_t> meshData, std::int64_t offset) {
    if (offset < 0 || std::uint64_t(offset) >= meshData.size())
        throw PellomarError("the mesh pointer " + Num(offset) + " lies outside MeshData (" +
                            Num(std::int64_t(meshData.size())) + " bytes)");
}

} // namespace

DecodedMesh DecodeMesh(std::span<const std::uint8_t> meshData, std::int64_t offset) {
    return TranslateOutOfMemory([&] {
        CheckOffset(meshData, offset);
        MeshReader r(meshData, std::uint64_t(offset));
        return DecodeWith(r, meshData);
    });
}

namespace {

// Each path through the loop adds one entry to Index, by a push or through problem(), so Index[i]
// stays with rig mesh i after failures. A path that adds none would shift the meshes after it.
RigMeshes MeshesOfRig(const TWad& wad, const MovableRig& rig) {
    RigMeshes out;
    out.Index.reserve(rig.Meshes.size());
    const std::span<const std::uint8_t> data(wad.MeshData);
    // Offsets decoded so far, to their index in Distinct or -1 with the reason.
    std::map<std::int32_t, std::int32_t> seen;
    std::map<std::int32_t, std::string> failed;
    // For 1000 bytes of MeshData this is 4 * 1000 + 4096 = 8096 bytes.
    const std::uint64_t budget = kDecodeBudgetFactor * data.size() + 4096;
    std::uint64_t read = 0;
    for (std::size_t i = 0; i < rig.Meshes.size(); ++i) {
        const std::int32_t pointer = rig.Meshes[i].MeshPointer;
        const auto problem = [&](const std::string& reason) {
            out.Index.push_back(-1);
            out.Problems.push_back("mesh " + Num(std::int64_t(i)) + " (MeshPointers[" + Num(pointer) + "]) does not decode: " +
                                   reason);
        };
        if (pointer < 0 || std::size_t(pointer) >= wad.MeshPointers.size()) {
            problem("MeshPointers holds only " + Num(std::int64_t(wad.MeshPointers.size())) + " pointers");
            continue;
        }
        const std::int32_t offset = wad.MeshPointers[std::size_t(pointer)];
        // Looked up before the budget test, so an offset already decoded still resolves once the
        // budget is spent. A known failure repeats its reason under this mesh's own number.
        if (const auto known = seen.find(offset); known != seen.end()) {
            if (known->second >= 0) out.Index.push_back(known->second);
            else problem(failed[offset]);
            continue;
        }
        // Tested between meshes, not during one: the mesh that crosses the budget is still
        // finished, and the next new offset is the first to be refused.
        if (read > budget) {
            problem("the meshes before it overlap and have read " + Num(std::int64_t(read)) +
                    " bytes, more than " + Num(std::int64_t(kDecodeBudgetFactor)) + " times MeshData");
            continue;
        }
        // Declared outside the try so that the handler can ask how far a failed decode got. It is
        // still empty when CheckOffset threw, and then nothing was read.
        std::optional<MeshReader> reader;
        try {
            CheckOffset(data, offset);
            reader.emplace(data, std::uint64_t(offset));
            DecodedMesh mesh = DecodeWith(*reader, data);
            read += reader->Pos() - std::uint64_t(offset);
            seen[offset] = std::int32_t(out.Distinct.size());
            out.Index.push_back(std::int32_t(out.Distinct.size()));
            out.Distinct.push_back(std::move(mesh));
        } catch (const PellomarError& e) {
            // Broken meshes count towards the budget as well; otherwise many bad offsets into the
            // same bytes could be walked at no charge.
            if (reader) read += reader->Pos() - std::uint64_t(offset);
            seen[offset] = -1;
            failed[offset] = e.what();
            problem(e.what());
        }
    }
    return out;
}

} // namespace

RigMeshes DecodeRigMeshes(const TWad& wad, const MovableRig& rig) {
    return TranslateOutOfMemory([&] { return MeshesOfRig(wad, rig); });
}

namespace {

constexpr std::uint64_t kLongestPolygonBytes = 14; // a quad: shape, four corners, texture, attributes, one byte

} // namespace

// The walk takes the same reads of the header and counts as DecodeWith, with
// the same checks in the same order: where it throws, the decoder throws too,
// having read up to there.
std::uint64_t MeshDecodeBytes(std::span<const std::uint8_t> meshData, std::int64_t offset) {
    if (offset < 0 || std::uint64_t(offset) >= meshData.size()) return 0;
    MeshReader r(meshData, std::uint64_t(offset));
    std::uint64_t allocated = 0;
    try {
        // Three skips of 2 instead of one of 6, so that the position stops where the decoder's
        // does: with 3 bytes left, the first word passes and the second fails.
        for (int c = 0; c < 3; ++c) r.Skip(2, "the sphere centre");
        r.Skip(4, "the sphere radius");
        const std::int16_t vertices = r.Read<std::int16_t>("the vertex count");
        if (vertices < 0) return r.Pos() - std::uint64_t(offset);
        r.Skip(6ull * std::uint64_t(vertices), "the vertices");
        // Added after the skip because the decoder resizes only once the bytes are known to be
        // there; a skip that throws leaves this vector out of the total.
        allocated += sizeof(MeshVertex) * std::uint64_t(vertices);
        const std::int16_t normals = r.Read<std::int16_t>("the normal count");
        const std::uint64_t count = std::uint64_t(normals < 0 ? -std::int32_t{normals} : normals);
        r.Skip((normals < 0 ? 2ull : 6ull) * count, "the normals");
        allocated += (normals < 0 ? sizeof(std::int16_t) : sizeof(MeshVertex)) * count;
        const std::uint16_t polygons = r.Read<std::uint16_t>("the polygon count");
        r.Need(12ull * polygons, "the polygons");
        // What is left caps the quad bound: 10 polygons with 130 bytes remaining count as 130
        // bytes read, not 140.
        const std::uint64_t left = meshData.size() - r.Pos();
        return r.Pos() - std::uint64_t(offset) + std::min(left, kLongestPolygonBytes * polygons) + allocated +
               sizeof(MeshPolygon) * std::uint64_t(polygons);
    } catch (const PellomarError&) {
        return r.Pos() - std::uint64_t(offset) + allocated;
    }
}

std::uint64_t RigMeshesDecodeBytes(const TWad& wad, const MovableRig& rig) {
    const std::span<const std::uint8_t> data(wad.MeshData);
    std::vector<std::int32_t> offsets;
    offsets.reserve(rig.Meshes.size());
    for (const RigMesh& mesh : rig.Meshes)
        if (mesh.MeshPointer >= 0 && std::size_t(mesh.MeshPointer) < wad.MeshPointers.size())
            offsets.push_back(wad.MeshPointers[std::size_t(mesh.MeshPointer)]);
    // Sorting brings equal offsets together, as std::unique needs: 40, 0, 40 becomes 0, 40, and a
    // shared mesh is charged once, just as it is decoded once.
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    std::uint64_t bytes = 0;
    for (const std::int32_t offset : offsets) bytes += MeshDecodeBytes(data, offset);
    return bytes;
}
