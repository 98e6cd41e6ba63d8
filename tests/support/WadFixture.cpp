/*
 * Turns one set of arrays into either file bytes or a loaded record. Bytes(), CountOffset() and
 * Wad() all walk the sections through ForEachSection, so they share one order and one way to reach
 * each array. Bytes() sends every element to the PutRecord overload for its type, which writes
 * through LittleWriter. SingleObject() fills the arrays with a small consistent WAD that tests can
 * then alter.
 */
#include "support/WadFixture.h"

#include "wad/Endian.h"

#include <algorithm>
#include <cstring>

namespace {

// Appends to a vector it only refers to, so the vector must outlive the writer.
class LittleWriter {
public:
    explicit LittleWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    // The argument's type sets how many bytes are written, so a field passed with another type
    // would shift everything after it.
    template <class T>
    void Put(T v) {
        const std::size_t at = out_.size();
        out_.resize(at + sizeof(T));
        // The address is taken after the resize, which may have moved the buffer.
        StoreLittle(out_.data() + at, v);
    }
    void Raw(const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        out_.insert(out_.end(), b, b + n);
    }

private:
    std::vector<std::uint8_t>& out_;
};

void PutRecord(LittleWriter& w, const TWadTexture& t) { w.Raw(t.Bytes, sizeof t.Bytes); }
void PutRecord(LittleWriter& w, const TWadAnimation& a) {
    w.Put(a.FrameOffset); w.Put(a.FrameRate); w.Put(a.FrameSize);
    // The braces refuse a narrowing conversion, so a field wider than a word would not compile
    // here.
    for (std::uint16_t v : {a.StateId, a.Unknown0, a.Speed, a.AccelLo, a.AccelHi, a.Unknown1, a.Unknown2,
                            a.Unknown3, a.Unknown4, a.FrameStart, a.FrameEnd, a.NextAnimation, a.NextFrame,
                            a.NumStateChanges, a.StateChange, a.NumAnimCom, a.AnimCom})
        w.Put(v);
}
void PutRecord(LittleWriter& w, const TWadStateChange& s) { w.Put(s.StateId); w.Put(s.NumAnimDispatch); w.Put(s.AnimDispatch); }
void PutRecord(LittleWriter& w, const TWadDispatch& d) { w.Put(d.Low); w.Put(d.High); w.Put(d.NextAnimation); w.Put(d.NextFrame); }
void PutRecord(LittleWriter& w, const TWadMovable& m) {
    w.Put(m.ObjectId); w.Put(m.NumMeshes); w.Put(m.StartMesh); w.Put(m.MeshTree); w.Put(m.FrameOffset); w.Put(m.Animation);
}
void PutRecord(LittleWriter& w, const TWadStaticMesh& s) {
    w.Put(s.IdObj); w.Put(s.Mesh);
    for (std::int16_t v : {s.VX1, s.VX2, s.VY1, s.VY2, s.VZ1, s.VZ2, s.CX1, s.CX2, s.CY1, s.CY2, s.CZ1, s.CZ2}) w.Put(v);
    w.Put(s.Flag);
}
void PutRecord(LittleWriter& w, std::uint8_t b) { w.Put(b); }
void PutRecord(LittleWriter& w, std::uint16_t v) { w.Put(v); }
void PutRecord(LittleWriter& w, std::int32_t v) { w.Put(v); }

} // namespace

std::vector<std::uint8_t> WadFixture::Bytes() const {
    std::vector<std::uint8_t> out;
    LittleWriter w(out);
    w.Put(Version);
    ForEachSection([&](const auto& row) {
        const auto& elements = row.Array(*this);
        const auto& override = CountOverride[static_cast<std::size_t>(row.Section)];
        // An override replaces only the number: 99 over three elements writes 99 and then the
        // three.
        w.Put(override ? *override : CountFor(row.Info, elements));
        for (const auto& e : elements) PutRecord(w, e);
    });
    w.Raw(Trailing.data(), Trailing.size());
    return out;
}

std::uint32_t WadFixture::CountOffset(WadSection target) const {
    // Starts past the 4-byte Version; each earlier section adds its 4-byte count and its elements.
    // With no elements at all, the second section's count is at 8.
    std::size_t offset = 4;
    ForEachSection([&](const auto& row) {
        // Needs the WadSection values in file order, and each record's sizeof equal to the bytes
        // PutRecord writes. The [0] sits inside sizeof and is not evaluated, so an empty array is
        // fine.
        if (row.Section < target) offset += 4 + row.Array(*this).size() * sizeof(row.Array(*this)[0]);
    });
    return static_cast<std::uint32_t>(offset);
}

TWad WadFixture::Wad() const {
    TWad w;
    w.Loaded = true;
    w.Version = Version;
    ForEachSection([&](const auto& row) {
        const auto& from = row.Array(*this);
        auto& to = row.Array(w);
        const std::int32_t count = row.Count(w) = CountFor(row.Info, from);
        if constexpr (kIsPlainBlock<decltype(to)>) {
            // Leaves only the lambda, so the pointer stays null and the next section follows.
            if (count == 0) return;
            to = std::make_unique<std::uint8_t[]>(from.size());
            std::memcpy(to.get(), from.data(), from.size());
        } else {
            // Whole elements only: an odd last byte of MeshData is no word.
            const std::size_t elements = std::size_t(count) * row.Info.ElementSize / sizeof(from[0]);
            to.assign(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(elements));
        }
    });
    return w;
}

WadFixture WadFixture::SingleObject(int meshes) {
    WadFixture f;
    for (int i = 0; i < meshes; ++i) f.MeshPointers.push_back(i * 64);
    // Each mesh a 64-byte slot that starts with an empty mesh (sphere, no
    // vertices, normals or polygons: 16 bytes), so the meshes decode.
    f.MeshData.assign(static_cast<std::size_t>(meshes) * 64, 0x11);
    for (int i = 0; i < meshes; ++i) std::fill_n(f.MeshData.begin() + i * 64, 16, std::uint8_t{0});
    // The first mesh has no tree entry. Three meshes give two groups, {0, 0, 100, 0} and {2, 0,
    // 200, 0}; one mesh gives an empty tree.
    for (int i = 1; i < meshes; ++i) {
        const std::int32_t flag = (i == 1) ? 0 : 2;
        f.MeshTree.insert(f.MeshTree.end(), {flag, 0, 100 * i, 0});
    }
    // One animation, one keyframe of 9 words + one one-word rotation per mesh.
    const std::uint8_t frameSize = static_cast<std::uint8_t>(9 + meshes);
    f.Animations.push_back(Anim().Size(frameSize).Rate(1).Frames(0, 0));
    f.Frames = {static_cast<std::uint16_t>(-50), 50, static_cast<std::uint16_t>(-100), 0,
                static_cast<std::uint16_t>(-40), 40, 0, static_cast<std::uint16_t>(-90), 0};
    for (int i = 0; i < meshes; ++i) f.Frames.push_back(0x4000);
    f.Movables.push_back(MovableRec(0, static_cast<std::uint16_t>(meshes)));
    return f;
}
