#include "support/WadFixture.h"

#include "wad/Endian.h"

#include <cstring>

namespace {

class LittleWriter {
public:
    explicit LittleWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    template <class T>
    void Put(T v) {
        const std::size_t at = out_.size();
        out_.resize(at + sizeof(T));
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
    auto section = [&](WadSection s, std::int32_t trueCount, const auto& elements) {
        const auto& ov = CountOverride[static_cast<int>(s)];
        w.Put(ov ? *ov : trueCount);
        for (const auto& e : elements) PutRecord(w, e);
    };
    section(WadSection::Textures, static_cast<std::int32_t>(Textures.size()), Textures);
    section(WadSection::TextureBitmap, static_cast<std::int32_t>(TextureBitmap.size()), TextureBitmap);
    section(WadSection::MeshPointers, static_cast<std::int32_t>(MeshPointers.size()), MeshPointers);
    section(WadSection::MeshData, static_cast<std::int32_t>(MeshData.size() / 2), MeshData);
    section(WadSection::Animations, static_cast<std::int32_t>(Animations.size()), Animations);
    section(WadSection::StateChanges, static_cast<std::int32_t>(StateChanges.size()), StateChanges);
    section(WadSection::Dispatches, static_cast<std::int32_t>(Dispatches.size()), Dispatches);
    section(WadSection::Commands, static_cast<std::int32_t>(Commands.size()), Commands);
    section(WadSection::MeshTree, static_cast<std::int32_t>(MeshTree.size()), MeshTree);
    section(WadSection::Frames, static_cast<std::int32_t>(Frames.size()), Frames);
    section(WadSection::Movables, static_cast<std::int32_t>(Movables.size()), Movables);
    section(WadSection::StaticMeshes, static_cast<std::int32_t>(StaticMeshes.size()), StaticMeshes);
    w.Raw(Trailing.data(), Trailing.size());
    return out;
}

std::uint32_t WadFixture::CountOffset(WadSection target) const {
    const std::size_t sizes[kWadSectionCount] = {
        Textures.size() * 8, TextureBitmap.size(), MeshPointers.size() * 4, MeshData.size(),
        Animations.size() * 40, StateChanges.size() * 6, Dispatches.size() * 8, Commands.size() * 2,
        MeshTree.size() * 4, Frames.size() * 2, Movables.size() * 18, StaticMeshes.size() * 32};
    std::size_t offset = 4;
    for (int s = 0; s < static_cast<int>(target); ++s) offset += 4 + sizes[s];
    return static_cast<std::uint32_t>(offset);
}

TWad WadFixture::Wad() const {
    TWad w;
    w.Loaded = true;
    w.Version = Version;
    w.TextureCount = static_cast<std::int32_t>(Textures.size());
    w.Textures = Textures;
    w.TextureSize = static_cast<std::int32_t>(TextureBitmap.size());
    if (!TextureBitmap.empty()) {
        w.TextureBitmap = std::make_unique<std::uint8_t[]>(TextureBitmap.size());
        std::memcpy(w.TextureBitmap.get(), TextureBitmap.data(), TextureBitmap.size());
    }
    w.MeshPointerCount = static_cast<std::int32_t>(MeshPointers.size());
    w.MeshPointers = MeshPointers;
    w.MeshWordCount = static_cast<std::int32_t>(MeshData.size() / 2);
    w.MeshData.assign(MeshData.begin(), MeshData.begin() + static_cast<std::ptrdiff_t>(w.MeshWordCount) * 2);
    w.AnimationCount = static_cast<std::int32_t>(Animations.size());
    w.Animations = Animations;
    w.StateChangeCount = static_cast<std::int32_t>(StateChanges.size());
    w.StateChanges = StateChanges;
    w.DispatchCount = static_cast<std::int32_t>(Dispatches.size());
    w.Dispatches = Dispatches;
    w.CommandCount = static_cast<std::int32_t>(Commands.size());
    w.Commands = Commands;
    w.MeshTreeCount = static_cast<std::int32_t>(MeshTree.size());
    w.MeshTree = MeshTree;
    w.FrameWordCount = static_cast<std::int32_t>(Frames.size());
    w.Frames = Frames;
    w.MovableCount = static_cast<std::int32_t>(Movables.size());
    w.Movables = Movables;
    w.StaticMeshCount = static_cast<std::int32_t>(StaticMeshes.size());
    w.StaticMeshes = StaticMeshes;
    return w;
}

WadFixture WadFixture::SingleObject(int meshes) {
    WadFixture f;
    for (int i = 0; i < meshes; ++i) f.MeshPointers.push_back(i * 64);
    f.MeshData.assign(static_cast<std::size_t>(meshes) * 64, 0x11);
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
