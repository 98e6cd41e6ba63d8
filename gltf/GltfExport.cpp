#include "GltfExport.h"

#include "AnimationSamples.h"
#include "RigNodeNames.h"
#include "MeshGeometry.h"
#include "PageImages.h"

#include "objects/ObjectChoice.h"
#include "pose/MeshDecode.h"
#include "pose/MovableRig.h"
#include "pose/Textures.h"
#include "wad/Keyframes.h"
#include "wad/NumberText.h"
#include "wad/ObjectReferences.h"
#include "wad/PellomarError.h"
#include "wad/Wad.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string_view>

namespace {


// Fills with leading zeros: Padded(7, 3) gives "007". A number with more digits than asked for is
// not cut.
std::string Padded(std::int64_t v, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*lld", digits, static_cast<long long>(v));
    return text;
}

// Bytes of JSON an accessor, view, channel or the like takes at most.
constexpr std::uint64_t kJsonPerItem = 256;
// A page image's PNG at most: the raw RGBA rows with their filter bytes, and
// stb's stored blocks and chunks around them.
constexpr std::uint64_t kPngBytesBound = 256 * (256 * 4 + 1) * 2 + 4096;

void RequireVersion(const TWad& wad) {
    if (!HasTextureFacts(wad))
        throw PellomarError("the WAD is version " + Num(wad.Version) + "; only version " + Num(kTexturedVersion) +
                            ", the version the level editor writes, has the texture layout the export reads");
}

// A skinned mesh's joint and where the rest pose puts that joint (glTF's
// axes, at the export's scale): its vertices are moved there, into the bind
// pose, and its joint's inverse bind matrix moves them back.
struct SkinBinding {
    std::uint16_t Joint = 0;
    std::array<float, 3> Shift{};
};

// The glTF side of one export: materials and images made as the primitives
// ask for them, each once.
class DocumentBuilder {
public:
    DocumentBuilder(const TWad& wad, const ExportOptions& options, PageImages& pages)
        : wad_(wad), options_(options), pages_(pages) {}

    // Refers to the builder's own document, so nodes and animations the caller adds land beside
    // the meshes. It is valid only as long as the builder.
    GltfDocument& Document() { return doc_; }

    // A glTF mesh named `name` for `mesh`; -1 when it has no vertex (glTF has no empty mesh).
    // With a binding, its vertices stand in the bind pose and hang wholly on its joint.
    std::int32_t AddMesh(const DecodedMesh& mesh, const std::string& name, std::vector<std::string>& warnings,
                         const SkinBinding* binding = nullptr) {
        MeshGeometry geometry = BuildMeshGeometry(mesh, wad_.Textures, pages_.Pages(), options_.Space);
        if (geometry.UntexturedPolygons == 1)
            warnings.push_back(name + ": 1 polygon names a texture entry, page or rectangle that does not exist; it "
                                      "is exported without texture");
        else if (geometry.UntexturedPolygons > 1)
            warnings.push_back(name + ": " + Num(geometry.UntexturedPolygons) +
                               " polygons name a texture entry, page or rectangle that does not exist; they are "
                               "exported without texture");
        if (geometry.FlippedStoredNormals == 1)
            warnings.push_back(name + ": 1 corner's stored normal points into its face; it is exported turned outward");
        else if (geometry.FlippedStoredNormals > 1)
            warnings.push_back(name + ": " + Num(geometry.FlippedStoredNormals) +
                               " corners' stored normals point into their faces; they are exported turned outward");
        if (geometry.Primitives.empty()) return -1;
        GltfMesh out;
        out.Name = name;
        for (PrimitiveGeometry& g : geometry.Primitives) {
            GltfPrimitive p;
            if (binding)
                for (std::size_t i = 0; i < g.Positions.size(); ++i) g.Positions[i] += binding->Shift[i % 3];
            p.Attributes.push_back({"POSITION", doc_.AddFloats(g.Positions, "VEC3", kGltfArrayBuffer, true)});
            if (binding) {
                std::vector<std::uint16_t> joints(g.VertexCount() * 4, 0);
                std::vector<float> weights(g.VertexCount() * 4, 0);
                for (std::size_t v = 0; v < g.VertexCount(); ++v) {
                    joints[4 * v] = binding->Joint;
                    weights[4 * v] = 1;
                }
                p.Attributes.push_back({"JOINTS_0", doc_.AddJoints(joints)});
                p.Attributes.push_back({"WEIGHTS_0", doc_.AddFloats(weights, "VEC4", kGltfArrayBuffer, false)});
            }
            if (g.Points) {
                p.Mode = kGltfPoints;
            } else {
                p.Attributes.push_back({"NORMAL", doc_.AddFloats(g.Normals, "VEC3", kGltfArrayBuffer, false)});
                if (g.Page >= 0)
                    p.Attributes.push_back({"TEXCOORD_0", doc_.AddFloats(g.Uvs, "VEC2", kGltfArrayBuffer, false)});
                if (!g.Colours.empty())
                    p.Attributes.push_back({"COLOR_0", doc_.AddFloats(g.Colours, "VEC3", kGltfArrayBuffer, false)});
                p.Indices = doc_.AddIndices(g.Indices, std::uint32_t(g.VertexCount()));
                p.Material = Material(g.Page, g.Blended);
            }
            out.Primitives.push_back(std::move(p));
        }
        doc_.Meshes.push_back(std::move(out));
        return std::int32_t(doc_.Meshes.size() - 1);
    }

private:
    // The key holds both page and blending. Page 3 used plainly and semi-transparently gives two
    // materials, "Page 3" and "Page 3 (semi-transparent)", but one image, since Image looks up the
    // page alone.
    std::int32_t Material(std::int32_t page, bool blended) {
        const auto key = std::pair{page, blended};
        if (const auto known = materials_.find(key); known != materials_.end()) return known->second;
        GltfMaterial m;
        m.Blend = blended;
        if (page >= 0) {
            m.Name = "Page " + Num(page);
            m.Texture = Image(page);
        } else {
            m.Name = "Untextured";
            m.BaseColour = {1, 0, 1, 1}; // the marked colour of polygons whose texture cannot be shown
        }
        if (blended) m.Name += " (semi-transparent)";
        doc_.Materials.push_back(std::move(m));
        return materials_[key] = std::int32_t(doc_.Materials.size() - 1);
    }
    // The index returned serves as a texture index too, because texture i shows image i. The
    // document gets only a span of the PNG, so `pages_` has to outlive it.
    std::int32_t Image(std::int32_t page) {
        if (const auto known = images_.find(page); known != images_.end()) return known->second;
        doc_.Images.push_back(pages_.Png(page));
        return images_[page] = std::int32_t(doc_.Images.size() - 1);
    }

    // These three are references, so the caller's objects must outlive the builder.
    const TWad& wad_;
    const ExportOptions& options_;
    PageImages& pages_;
    GltfDocument doc_;
    // Both maps give positions in the document's vectors, so Materials and Images may only grow at
    // the end while the builder is in use.
    std::map<std::pair<std::int32_t, bool>, std::int32_t> materials_;
    std::map<std::int32_t, std::int32_t> images_;
};

// The samples an animation will have at most, from its fields alone.
std::uint64_t SamplesBound(const TWadAnimation& a) {
    const std::int64_t stored = FrameCountDefined(a) ? StoredKeyframeCount(a) : 1;
    return std::uint64_t(KeyframesWithin(a, stored)) + 1;
}

// What the work would hold at most: the document's buffer, its JSON, the
// encoded file (as JSON text the file is written once as a string and once
// as the bytes returned), the page images and `working`, what is held while
// the buffer is filled (the samples of one animation), against the budget.
void RequireBudget(const ExportOptions& options, const std::string& who, std::uint64_t buffer, std::uint64_t json,
                   std::uint64_t images, std::uint64_t working = 0) {
    const std::uint64_t file = GltfFileBytesBound(buffer, images, json, options.Format);
    const std::uint64_t text = options.Format == GltfFormat::Json ? file : 0;
    const std::uint64_t need = buffer + json + file + text + images + working;
    if (options.Measured) options.Measured(need, file);
    if (options.RequireWithinBudget) options.RequireWithinBudget(who + ": its export", need);
}

// One animation's samples while they are turned into the buffer's floats:
// the times, the values of each keyframe (a heap block of angles per
// keyframe) and the floats of one channel.
std::uint64_t SamplesHeldBound(std::uint64_t samples, std::uint64_t meshes) {
    constexpr std::uint64_t kBlockOverhead = 32; // what the allocator adds to a block, at most
    return samples * (sizeof(float) + sizeof(KeyframeValues) + kBlockOverhead + meshes * sizeof(MeshAngles) +
                      4 * sizeof(float));
}

// Counts distinct meshes only, as ExportMovable builds each of them once however many nodes show
// it.
std::uint64_t MeshesBound(const RigMeshes& meshes) {
    std::uint64_t bytes = 0;
    for (const DecodedMesh& m : meshes.Distinct)
        bytes += MeshGeometryBytesBound(m.Vertices.size(), m.Polygons.size()) + kJsonPerItem * 6;
    return bytes;
}

// The texture table caps the pages counted: a WAD with 10 pages but 2 textures is charged for 3
// pages.
std::uint64_t PagesBound(const TWad& wad) {
    return std::uint64_t(std::min<std::int64_t>(TexturePages(wad).Count(), std::int64_t(wad.Textures.size()) + 1)) *
           kPngBytesBound;
}

// The WAD indexes of the animations the export writes, ascending.
std::vector<std::int32_t> ExportedAnimations(const MovableRig& rig, const ExportOptions& options) {
    std::vector<std::int32_t> out;
    if (!options.Animations) {
        for (std::int32_t a = rig.Animations.First; a < rig.Animations.End; ++a) out.push_back(a);
        return out;
    }
    for (const std::int64_t own : ChosenAnimations(*options.Animations, rig.Animations.Count()))
        out.push_back(rig.Animations.First + std::int32_t(own));
    return out;
}

void AddAnimations(const RecordView& wad, const MovableRig& rig, const std::vector<std::int32_t>& animations,
                   const ExportOptions& options, GltfDocument& doc, std::vector<std::string>& warnings) {
    const std::int64_t meshes = std::int64_t(rig.Meshes.size());
    for (const std::int32_t a : animations) {
        AnimationSamples samples;
        try {
            samples = SampleAnimation(wad, a, meshes);
        } catch (const PellomarError& e) {
            warnings.push_back("animation " + Num(a) + " is left out: " + e.what());
            continue;
        }
        if (samples.Times.empty()) {
            warnings.push_back("animation " + Num(a) + " is left out: it has no keyframes");
            continue;
        }
        GltfAnimation out;
        out.Name = "Animation " + Padded(a, 3) + " (state " + Num(wad.Animations[std::size_t(a)].StateId) + ")";
        const std::int32_t times = doc.AddFloats(samples.Times, "SCALAR", 0, true);
        std::vector<float> values;
        values.reserve(samples.Times.size() * 4);
        for (std::int64_t mesh = 0; mesh < meshes; ++mesh) {
            values.clear();
            std::array<float, 4> previous{0, 0, 0, 1};
            for (const KeyframeValues& k : samples.Values) {
                const MeshAngles& angles = k.Rotations[std::size_t(mesh)];
                std::array<float, 4> q = GltfSpace::Rotation(RotationYXZ(angles.X, angles.Y, angles.Z));
                // q and -q are the same turn; the nearer one keeps the blend between samples short.
                if (q[0] * previous[0] + q[1] * previous[1] + q[2] * previous[2] + q[3] * previous[3] < 0)
                    for (float& c : q) c = -c;
                values.insert(values.end(), q.begin(), q.end());
                previous = q;
            }
            out.Samplers.push_back({times, doc.AddFloats(values, "VEC4", 0, false)});
            out.Channels.push_back({std::int32_t(out.Samplers.size() - 1), std::int32_t(mesh), "rotation"});
        }
        values.clear();
        for (const KeyframeValues& k : samples.Values) {
            const auto p = options.Space.Point(k.Offset);
            values.insert(values.end(), p.begin(), p.end());
        }
        out.Samplers.push_back({times, doc.AddFloats(values, "VEC3", 0, false)});
        out.Channels.push_back({std::int32_t(out.Samplers.size() - 1), 0, "translation"});
        doc.Animations.push_back(std::move(out));
    }
}

// The skin over the rig's nodes 0 ... meshes - 1: the joints, their common
// root 0, and inverse bind matrices that undo each joint's rest place (the
// rest pose turns nothing, so each is a translation).
void AddSkin(GltfDocument& doc, const std::vector<std::array<float, 3>>& rest) {
    GltfSkin skin;
    skin.Name = "Rig";
    skin.Skeleton = 0;
    std::vector<float> matrices;
    matrices.reserve(rest.size() * 16);
    for (std::size_t j = 0; j < rest.size(); ++j) {
        skin.Joints.push_back(std::int32_t(j));
        // Column-major, as glTF stores matrices.
        const float inverse[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -rest[j][0], -rest[j][1], -rest[j][2], 1};
        matrices.insert(matrices.end(), std::begin(inverse), std::end(inverse));
    }
    skin.InverseBindMatrices = doc.AddFloats(matrices, "MAT4", 0, false);
    doc.Skins.push_back(std::move(skin));
}

ExportedFile ExportMovable(const RecordView& wad, std::int64_t m, const ExportOptions& options, PageImages& pages) {
    const std::string who = "movable " + Num(m);
    const MovableRig rig = BuildRig(wad, m);
    MovableRig meshRig = rig;
    if (options.MeshesFrom) {
        meshRig = BuildRig(wad, *options.MeshesFrom);
        if (meshRig.Meshes.size() != rig.Meshes.size())
            throw PellomarError("movable " + Num(*options.MeshesFrom) + " has " + Num(std::int64_t(meshRig.Meshes.size())) +
                                " meshes and " + who + " has " + Num(std::int64_t(rig.Meshes.size())) +
                                "; meshes from another movable need the same number");
    }
    const std::vector<std::int32_t> animations = ExportedAnimations(rig, options);
    const bool skin = options.Rig == GltfRig::Skin;
    // Overlapping meshes can ask for far more decoding than the file holds: that is measured first.
    if (options.RequireWithinBudget)
        options.RequireWithinBudget(who + (options.MeshesFrom ? ": the meshes of movable " + Num(*options.MeshesFrom) : ": its meshes"),
                                    RigMeshesDecodeBytes(wad.Wad, meshRig));
    const RigMeshes meshes = DecodeRigMeshes(wad.Wad, meshRig);

    std::uint64_t buffer = MeshesBound(meshes), json = kJsonPerItem * (rig.Meshes.size() + 16), working = 0;
    if (skin) {
        // A mesh on several nodes is written once for each, with joints and weights, and a matrix per joint.
        buffer = 0;
        for (const std::int32_t d : meshes.Index)
            if (d >= 0) {
                const DecodedMesh& mesh = meshes.Distinct[std::size_t(d)];
                buffer += 2 * MeshGeometryBytesBound(mesh.Vertices.size(), mesh.Polygons.size()) + kJsonPerItem * 8;
            }
        buffer += 64 * rig.Meshes.size();
        json += kJsonPerItem * 2 * rig.Meshes.size();
    }
    for (const std::int32_t a : animations) {
        const std::uint64_t samples = SamplesBound(wad.Animations[std::size_t(a)]);
        buffer += samples * (4 + 12 + 16 * rig.Meshes.size()) + 8 * (rig.Meshes.size() + 2);
        json += kJsonPerItem * 2 * (rig.Meshes.size() + 2);
        working = std::max(working, SamplesHeldBound(samples, rig.Meshes.size()));
    }
    RequireBudget(options, who, buffer, json, PagesBound(wad.Wad), working);

    ExportedFile out;
    for (const std::string& problem : meshes.Problems) out.Warnings.push_back(problem + "; its node has no mesh");
    DocumentBuilder builder(wad.Wad, options, pages);
    GltfDocument& doc = builder.Document();
    // The buffer grows to its bound at most; had it doubled its way there,
    // the old and the new block would be held at once.
    doc.Buffer.reserve(std::size_t(buffer));
    for (std::size_t i = 0; i < rig.Meshes.size(); ++i) {
        GltfNode node;
        node.Name = RigNodeName(std::int64_t(i));
        const RigMesh& r = rig.Meshes[i];
        if (r.Parent >= 0) {
            node.Translation = options.Space.Point(r.Offset);
            doc.Nodes[std::size_t(r.Parent)].Children.push_back(std::int32_t(i));
        }
        doc.Nodes.push_back(std::move(node));
    }
    doc.SceneName = std::string(SlotNameOf(wad.Wad, {ObjectKind::Movable, m}));
    doc.SceneNodes = {0};
    // The root stands where the first keyframe of the first animation puts it.
    if (!animations.empty()) {
        try {
            doc.Nodes[0].Translation =
                options.Space.Point(ReadKeyframe(wad, animations.front(), 0, std::int64_t(rig.Meshes.size())).Offset);
        } catch (const PellomarError&) {
            // That animation is left out with a warning below; the root stays at the origin.
        }
    }
    if (skin) {
        // Each joint's place in the rest pose: its translations down the tree.
        std::vector<std::array<float, 3>> rest(rig.Meshes.size());
        for (std::size_t i = 0; i < rig.Meshes.size(); ++i) {
            rest[i] = doc.Nodes[i].Translation;
            if (const std::int32_t parent = rig.Meshes[i].Parent; parent >= 0)
                for (std::size_t c = 0; c < 3; ++c) rest[i][c] += rest[std::size_t(parent)][c];
        }
        // The meshes on untransformed nodes at the top of the scene, one glTF mesh each.
        for (std::size_t i = 0; i < rig.Meshes.size(); ++i) {
            const std::int32_t d = meshes.Index[i];
            if (d < 0) continue;
            const SkinBinding binding{std::uint16_t(i), rest[i]};
            GltfNode node;
            node.Name = "Skinned mesh " + Padded(std::int64_t(i), 2);
            node.Mesh = builder.AddMesh(meshes.Distinct[std::size_t(d)], RigNodeName(std::int64_t(i)),
                                        out.Warnings, &binding);
            if (node.Mesh < 0) continue;
            node.Skin = 0;
            doc.SceneNodes.push_back(std::int32_t(doc.Nodes.size()));
            doc.Nodes.push_back(std::move(node));
        }
        AddSkin(doc, rest);
    } else {
        // One glTF mesh per distinct decoded mesh, named after the first node that shows it.
        std::vector<std::int32_t> gltfMesh(meshes.Distinct.size(), -2);
        for (std::size_t i = 0; i < rig.Meshes.size(); ++i) {
            if (const std::int32_t d = meshes.Index[i]; d >= 0) {
                if (gltfMesh[std::size_t(d)] == -2)
                    gltfMesh[std::size_t(d)] = builder.AddMesh(meshes.Distinct[std::size_t(d)], doc.Nodes[i].Name, out.Warnings);
                doc.Nodes[i].Mesh = gltfMesh[std::size_t(d)];
            }
        }
    }
    AddAnimations(wad, rig, animations, options, doc, out.Warnings);
    out.Bytes = EncodeGltf(doc, options.Format);
    return out;
}

ExportedFile ExportStatic(const TWad& wad, std::int64_t s, const ExportOptions& options, PageImages& pages) {
    if (s < 0 || s >= std::int64_t(wad.StaticMeshes.size()))
        throw PellomarError("static mesh " + Num(s) + " does not exist: the WAD has " +
                            Num(std::int64_t(wad.StaticMeshes.size())) + " static meshes");
    const TWadStaticMesh& record = wad.StaticMeshes[std::size_t(s)];
    if (const auto fault = StaticMeshFault(wad, s)) throw PellomarError("static mesh " + Num(s) + fault->Reason);
    const DecodedMesh mesh = DecodeMesh(wad.MeshData, wad.MeshPointers[record.Mesh]);
    const std::string name = "Static " + Padded(s, 2) + " (object " + Num(record.IdObj) + ")";
    RequireBudget(options, "static mesh " + Num(s), MeshGeometryBytesBound(mesh.Vertices.size(), mesh.Polygons.size()),
                  kJsonPerItem * 16, PagesBound(wad));

    ExportedFile out;
    DocumentBuilder builder(wad, options, pages);
    GltfDocument& doc = builder.Document();
    GltfNode node;
    node.Name = name;
    node.Mesh = builder.AddMesh(mesh, name, out.Warnings);
    // glTF has no empty mesh: the file holds the node alone (and, without data, no buffer).
    if (node.Mesh < 0) out.Warnings.push_back("its mesh has no vertices; its node has no mesh");
    doc.Nodes.push_back(std::move(node));
    doc.SceneName = std::string(SlotNameOf(wad, {ObjectKind::Static, s}));
    doc.SceneNodes = {0};
    out.Bytes = EncodeGltf(doc, options.Format);
    return out;
}


bool ObjectExists(const TWad& wad, ObjectRef target) {
    const std::size_t count = target.Kind == ObjectKind::Movable ? wad.Movables.size() : wad.StaticMeshes.size();
    return target.Index >= 0 && std::size_t(target.Index) < count;
}

} // namespace

ExportedFile ExportObject(const RecordView& wad, ObjectRef target, const ExportOptions& options, PageImages& pages) {
    return TranslateOutOfMemory([&] {
        RequireVersion(wad.Wad);
        try {
            return target.Kind == ObjectKind::Movable ? ExportMovable(wad, target.Index, options, pages)
                                                      : ExportStatic(wad.Wad, target.Index, options, pages);
        } catch (const PellomarError& e) {
            // Every reason names the object, also where the mesh decoder or the budget says only what is wrong.
            const std::string_view what = e.what();
            const std::string bare = (target.Kind == ObjectKind::Movable ? "movable " : "static mesh ") + Num(target.Index);
            if (!ObjectExists(wad.Wad, target) && what.starts_with(bare)) throw; // "movable 7 does not exist: ..."
            throw PellomarError(ObjectReason(wad.Wad, target, what));
        }
    });
}

const char* GltfExtension(GltfFormat format) { return format == GltfFormat::Binary ? ".glb" : ".gltf"; }

std::string ExportObjectName(const TWad& wad, ObjectRef target) { return ObjectName(wad, target); }
