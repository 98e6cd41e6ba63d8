// Every file the export writes is a valid glTF 2.0 file, whatever the input
// it accepts: read back with a glTF reader (tinygltf), every buffer, view and
// accessor holds data and lies inside what holds it, every number is finite,
// every index (of a vertex, node, joint, accessor, sampler) points at
// something there, and every clip's times rise. For every object of the
// sample and of tut1, in both rigs, and for small fixtures at the edges: a
// mesh without vertices, a mesh of points, coordinates too large for the
// file's floats.
#include "GltfTestSupport.h"

#include "support/ErrorOf.h"
#include "support/MeshBytes.h"
#include "support/SharedWads.h"
#include "support/WadFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tiny_gltf.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

namespace {

// Loads either encoding, chosen by the four bytes "glTF" that begin a binary file; anything else
// is read as JSON text. A failed read is recorded without stopping, so the caller goes on with
// whatever the model then holds.
tinygltf::Model Read(const std::vector<std::uint8_t>& bytes, const std::string& what) {
    tinygltf::TinyGLTF reader;
    // Images are not decoded (the reader is built without codecs): skipped.
    reader.SetImageLoader([](tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*,
                             int, void*) { return true; },
                          nullptr);
    tinygltf::Model model;
    std::string error, warning;
    // The size is tested first, so that fewer than four bytes are never compared.
    const bool glb = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
    const bool read = glb ? reader.LoadBinaryFromMemory(&model, &error, &warning, bytes.data(), unsigned(bytes.size()))
                          : reader.LoadASCIIFromString(&model, &error, &warning,
                                                       reinterpret_cast<const char*>(bytes.data()),
                                                       unsigned(bytes.size()), "");
    EXPECT_TRUE(read) << what << ": " << error;
    // The reader's warnings count as failures too, even when it accepts the file.
    EXPECT_EQ(warning, "") << what;
    return model;
}

// The reader marks an absent reference with -1, which is false here, so this tests both presence
// and range. Where a reference is optional, callers allow negative values separately.
bool Within(int index, std::size_t count) { return index >= 0 && std::size_t(index) < count; }

// The accessor's components as doubles, after checking that it holds data
// and lies inside its view and buffer.
std::vector<double> Components(const tinygltf::Model& model, int a, const std::string& what) {
    if (!Within(a, model.accessors.size())) {
        ADD_FAILURE() << what << ": accessor " << a << " does not exist";
        // Each failure that makes the data unreadable returns an empty vector, so the size
        // comparisons of the callers go on without touching memory outside the buffer.
        return {};
    }
    const tinygltf::Accessor& accessor = model.accessors[std::size_t(a)];
    const int width = tinygltf::GetNumComponentsInType(std::uint32_t(accessor.type));
    const int size = tinygltf::GetComponentSizeInBytes(std::uint32_t(accessor.componentType));
    EXPECT_GT(accessor.count, 0u) << what << ": accessor " << a << " is empty";
    // glTF permits an accessor without a view, meaning zeros, but a file of this export is
    // expected to back each accessor with data.
    if (!Within(accessor.bufferView, model.bufferViews.size()) || width <= 0 || size <= 0) {
        ADD_FAILURE() << what << ": accessor " << a << " has no view or no type";
        return {};
    }
    const tinygltf::BufferView& view = model.bufferViews[std::size_t(accessor.bufferView)];
    const std::size_t bytes = accessor.count * std::size_t(width * size);
    // The view's buffer index is checked before it is used in the last condition. A stride of 0
    // means tightly packed values, which the size computed above and the reading loop below both
    // take for granted. Three vectors of three floats, for example, need 3 * 3 * 4 = 36 bytes.
    if (!Within(view.buffer, model.buffers.size()) || view.byteStride != 0 ||
        accessor.byteOffset + bytes > view.byteLength ||
        view.byteOffset + view.byteLength > model.buffers[std::size_t(view.buffer)].data.size()) {
        ADD_FAILURE() << what << ": accessor " << a << " lies outside its view or buffer";
        return {};
    }
    // The accessor's offset counts from the start of its view, and the view's from the start of
    // the buffer, so both are added.
    const std::uint8_t* at = model.buffers[std::size_t(view.buffer)].data.data() + view.byteOffset + accessor.byteOffset;
    std::vector<double> out(accessor.count * std::size_t(width));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::uint8_t* c = at + i * std::size_t(size);
        switch (accessor.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float f;
            // Copied rather than read through a cast pointer, since the bytes need not be aligned
            // for a float.
            std::memcpy(&f, c, 4);
            out[i] = f;
            break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: out[i] = *c; break;
        // glTF stores numbers with the low byte first: 0x34 0x12 is 0x1234.
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: out[i] = double(c[0] | c[1] << 8); break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            std::uint32_t u;
            std::memcpy(&u, c, 4);
            out[i] = u;
            break;
        }
        default: ADD_FAILURE() << what << ": accessor " << a << " has component type " << accessor.componentType;
        }
        if (!std::isfinite(out[i])) {
            ADD_FAILURE() << what << ": accessor " << a << " holds " << out[i];
            return {};
        }
    }
    // Bounds are optional in general, so an accessor without them is not faulted here.
    if (!accessor.minValues.empty()) {
        // The bounds are the data's own.
        EXPECT_EQ(accessor.minValues.size(), std::size_t(width)) << what;
        EXPECT_EQ(accessor.maxValues.size(), std::size_t(width)) << what;
        for (std::size_t c = 0; c < accessor.minValues.size() && c < std::size_t(width); ++c) {
            double low = out[c], high = out[c];
            // Steps from one element to the next within component c: with a width of 3 and c = 1
            // it visits 1, 4, 7 and so on, the y values. The comma makes both updates part of the
            // loop's body.
            for (std::size_t i = c; i < out.size(); i += std::size_t(width)) low = std::min(low, out[i]), high = std::max(high, out[i]);
            EXPECT_EQ(float(accessor.minValues[c]), float(low)) << what << ": accessor " << a; // the JSON holds floats
            EXPECT_EQ(float(accessor.maxValues[c]), float(high)) << what << ": accessor " << a;
        }
    }
    return out;
}

// An empty vector passes, which is what the reader gives for a node that states no translation or
// rotation.
void ExpectFinite(const std::vector<double>& values, const std::string& what) {
    for (double v : values) EXPECT_TRUE(std::isfinite(v)) << what << " holds " << v;
}

// Reads `bytes` back and checks everything the file points at.
void ExpectValidGltf(const std::vector<std::uint8_t>& bytes, const std::string& what) {
    const tinygltf::Model model = Read(bytes, what);
    for (const tinygltf::Buffer& buffer : model.buffers) EXPECT_FALSE(buffer.data.empty()) << what << ": an empty buffer";
    for (const tinygltf::BufferView& view : model.bufferViews) EXPECT_GT(view.byteLength, 0u) << what << ": an empty view";
    // Called for its checks alone; the values are dropped. This also covers accessors that nothing
    // in the file refers to.
    for (std::size_t a = 0; a < model.accessors.size(); ++a) Components(model, int(a), what);
    for (const tinygltf::Scene& scene : model.scenes)
        for (int n : scene.nodes) EXPECT_TRUE(Within(n, model.nodes.size())) << what << ": scene node " << n;
    // Each node has at most one parent.
    std::vector<int> parents(model.nodes.size(), 0);
    // For each mesh, the number of joints in the skin of the node that carries it, or 0 without a
    // skin. It is filled while walking the nodes and read in the mesh loop below, so the nodes
    // must come first. If several nodes carried one mesh, the last would decide.
    std::vector<int> jointsOfMesh(model.meshes.size(), 0);
    for (const tinygltf::Node& node : model.nodes) {
        ExpectFinite(node.translation, what + ": a translation");
        ExpectFinite(node.rotation, what + ": a rotation");
        // Nodes are expected to be placed by translation and rotation alone, without a matrix or a
        // scale.
        EXPECT_TRUE(node.matrix.empty() && node.scale.empty()) << what;
        for (int c : node.children) {
            EXPECT_TRUE(Within(c, model.nodes.size())) << what << ": child " << c;
            // The failure above does not stop the function, so the index is tested again before it
            // is used.
            if (Within(c, model.nodes.size())) ++parents[std::size_t(c)];
        }
        // A negative index means a node without a mesh, which is allowed; any other must exist.
        EXPECT_TRUE(node.mesh < 0 || Within(node.mesh, model.meshes.size())) << what;
        if (Within(node.mesh, model.meshes.size()))
            jointsOfMesh[std::size_t(node.mesh)] =
                Within(node.skin, model.skins.size()) ? int(model.skins[std::size_t(node.skin)].joints.size()) : 0;
        EXPECT_TRUE(node.skin < 0 || Within(node.skin, model.skins.size())) << what;
    }
    for (std::size_t n = 0; n < parents.size(); ++n) EXPECT_LE(parents[n], 1) << what << ": node " << n;
    for (const tinygltf::Skin& skin : model.skins) {
        EXPECT_FALSE(skin.joints.empty()) << what;
        for (int j : skin.joints) EXPECT_TRUE(Within(j, model.nodes.size())) << what << ": joint " << j;
        // Each joint needs one 4 by 4 matrix, so 2 joints need 32 values. A skin without matrices
        // has accessor -1, which Components reports as a failure.
        EXPECT_EQ(Components(model, skin.inverseBindMatrices, what + ": inverse bind matrices").size(), 16 * skin.joints.size());
    }
    for (std::size_t m = 0; m < model.meshes.size(); ++m) {
        EXPECT_FALSE(model.meshes[m].primitives.empty()) << what;
        for (const tinygltf::Primitive& p : model.meshes[m].primitives) {
            const auto position = p.attributes.find("POSITION");
            if (position == p.attributes.end()) {
                ADD_FAILURE() << what << ": a primitive without POSITION";
                continue;
            }
            // Positions have three components, so a mesh of three corners gives 9 / 3 = 3
            // vertices. This is the number that all other attributes and the indices are measured
            // against.
            const std::size_t vertices = Components(model, position->second, what).size() / 3;
            // Every attribute must describe each vertex once. A reference to an accessor that does
            // not exist counts as 0 elements and so fails against any primitive with vertices.
            for (const auto& [name, a] : p.attributes)
                EXPECT_EQ(Within(a, model.accessors.size()) ? model.accessors[std::size_t(a)].count : 0, vertices) << what << " " << name;
            // Negative means that the primitive is drawn without indices, which is allowed.
            if (p.indices >= 0) {
                const std::vector<double> indices = Components(model, p.indices, what + ": indices");
                // Only triangle lists need a multiple of three; a mesh of points may have any
                // number.
                if (p.mode == TINYGLTF_MODE_TRIANGLES) {
                    EXPECT_EQ(indices.size() % 3, 0u) << what;
                }
                // An assertion in this function leaves this function only: the first bad index
                // ends the checks of this file, and the calling test goes on to the next.
                for (double i : indices) ASSERT_LT(i, double(vertices)) << what << ": an index past the vertices";
            }
            if (p.attributes.count("JOINTS_0")) {
                EXPECT_GT(jointsOfMesh[m], 0) << what << ": a skinned mesh on no skin";
                // Joint numbers count within the skin's own list of joints, not among the nodes of
                // the file, so the limit is that list's length.
                for (double j : Components(model, p.attributes.at("JOINTS_0"), what)) ASSERT_LT(j, double(jointsOfMesh[m])) << what;
                const std::vector<double> weights = Components(model, p.attributes.at("WEIGHTS_0"), what);
                // Each vertex has four weights, which must add up to 1.
                for (std::size_t v = 0; v + 3 < weights.size(); v += 4)
                    ASSERT_NEAR(weights[v] + weights[v + 1] + weights[v + 2] + weights[v + 3], 1, 1e-6) << what;
            }
        }
    }
    for (const tinygltf::Animation& animation : model.animations) {
        EXPECT_FALSE(animation.channels.empty()) << what;
        for (const tinygltf::AnimationChannel& channel : animation.channels) {
            EXPECT_TRUE(Within(channel.target_node, model.nodes.size())) << what;
            if (!Within(channel.sampler, animation.samplers.size())) {
                ADD_FAILURE() << what << ": a channel without sampler";
                continue;
            }
            const tinygltf::AnimationSampler& sampler = animation.samplers[std::size_t(channel.sampler)];
            const std::vector<double> times = Components(model, sampler.input, what + ": times");
            // Times have to rise strictly, so two samples at the same time fail as well. A single
            // sample passes.
            for (std::size_t t = 1; t < times.size(); ++t) ASSERT_LT(times[t - 1], times[t]) << what << ": times";
            // Rotations are quaternions of four values; every other path is treated as having
            // three. There must be one value for each time: 5 times need 20 numbers for a
            // rotation.
            const std::size_t width = channel.target_path == "rotation" ? 4 : 3;
            EXPECT_EQ(Components(model, sampler.output, what + ": values").size(), width * times.size()) << what;
        }
    }
}

// Lists the movables before the static meshes. The Index is the position in the WAD's array, not
// the object's id.
std::vector<ObjectRef> EveryObject(const TWad& wad) {
    std::vector<ObjectRef> all;
    for (std::size_t m = 0; m < wad.Movables.size(); ++m) all.push_back({ObjectKind::Movable, std::int64_t(m)});
    for (std::size_t s = 0; s < wad.StaticMeshes.size(); ++s) all.push_back({ObjectKind::Static, std::int64_t(s)});
    return all;
}

TEST(ExportValidity, EveryObjectOfTheRealWadsInBothRigsAndEncodings) {
    std::int64_t files = 0;
    for (const std::string& path : RealWadPaths()) {
        const TWad wad = Repaired(LoadedWad(path));
        PageImages pages(wad);
        for (const ObjectRef target : EveryObject(wad))
            for (const GltfRig rig : {GltfRig::Nodes, GltfRig::Skin})
                for (const GltfFormat format : {GltfFormat::Binary, GltfFormat::Json}) {
                    // tut1's .gltf files hold the same document as its .glb (the file test shows it): one is enough.
                    if (format == GltfFormat::Json && path == Tut1WadPath() && target.Index > 2) continue;
                    // Static meshes are exported under the node rig only; the other rig is tried
                    // for movables.
                    if (target.Kind == ObjectKind::Static && rig == GltfRig::Skin) continue;
                    ExportOptions options;
                    options.Rig = rig;
                    options.Format = format;
                    ExportedFile file;
                    try {
                        file = ExportObject(wad, target, options, pages);
                    } catch (const PellomarError&) {
                        continue; // refused objects write nothing
                    }
                    // Outside the try block, so that only the export itself can be excused as a
                    // refusal.
                    ExpectValidGltf(file.Bytes, path + " " + ExportObjectName(wad, target) + (rig == GltfRig::Skin ? " skin" : ""));
                    ++files;
                }
    }
    // Guards against a run in which nearly every object was refused and nothing was checked.
    EXPECT_GT(files, 3);
}

// Mesh bytes: no normals; `vertices` (x, y, z) triples; triangles over vertex indexes with texture entry 0.
std::vector<std::uint8_t> MeshBytes(const std::vector<std::array<int, 3>>& vertices, const std::vector<std::array<int, 3>>& triangles,
                                    const std::vector<std::array<int, 3>>& normals = {}) {
    // The sections follow one another without padding and each list is preceded by its count, so
    // the order of these writes is the layout itself. Empty lists still write their count of 0.
    std::vector<std::uint8_t> b;
    for (int v : {0, 0, 0, 20, 0}) Put16(b, v); // centre and radius
    Put16(b, int(vertices.size()));
    for (const auto& v : vertices)
        for (int c : v) Put16(b, c);
    Put16(b, int(normals.size())); // none: no normals, no shades
    for (const auto& n : normals)
        for (int c : n) Put16(b, c);
    Put16(b, int(triangles.size()));
    for (const auto& t : triangles) {
        Put16(b, 8);
        for (int i : t) Put16(b, i);
        Put16(b, 0); // texture entry 0
        b.push_back(0);
        b.push_back(0);
    }
    return b;
}

// Movable 0 of `meshes` meshes, all on the one mesh, the mesh tree's offsets
// `offset` each, one animation of one keyframe; static 0 on the same mesh.
WadFixture OneMeshEverywhere(std::vector<std::uint8_t> mesh, int meshes = 2, std::int32_t offset = 100) {
    WadFixture f;
    f.TextureBitmap.assign(196608, 40);
    f.Textures = {TWadTexture{{0, 0, 0, 0, 0xFF, 15, 0xFF, 15}}};
    f.MeshData = std::move(mesh);
    // All pointers are the same offset, so every mesh of the movable resolves to the one block of
    // mesh data.
    f.MeshPointers.assign(std::size_t(meshes), 0);
    TWadMovable m = MovableRec(1, std::uint16_t(meshes));
    m.Animation = 0;
    f.Movables = {m};
    // The loop starts at 1 because the tree has no entry for the first mesh. Each entry is four
    // values, the first 0 and then the offset on the three axes: 3 meshes give 2 entries, 8
    // values.
    for (int i = 1; i < meshes; ++i) f.MeshTree.insert(f.MeshTree.end(), {0, offset, offset, offset});
    // Six zero box words, the offset 10, 20, 30, then one rotation word for each mesh: 2 meshes
    // make a keyframe of 11 words.
    f.Frames = {0, 0, 0, 0, 0, 0, 10, 20, 30};
    for (int i = 0; i < meshes; ++i) f.Frames.push_back(0x4000);
    // The size of a keyframe is held in one byte. 300 meshes would need 309 words, which does not
    // fit, so that case is used only with its animation removed.
    f.Animations = {Anim().Size(std::uint8_t(f.Frames.size()))};
    TWadStaticMesh s{};
    s.IdObj = 12;
    f.StaticMeshes = {s};
    return f;
}

// Works on its own copy of the fixture. The movable's reference is set to -1 together with
// emptying both lists, so that it does not point at a record that is gone.
WadFixture WithoutAnimations(WadFixture f) {
    f.Movables[0].Animation = -1;
    f.Animations.clear();
    f.Frames.clear();
    return f;
}

TEST(ExportValidity, AtTheEdgesTheExportIsValidOrRefused) {
    // One row gives a WAD and what is expected of it. The two expectations are separate because
    // the movable and the static are exported on their own, and one may be refused while the other
    // is written.
    struct Case {
        const char* name;
        WadFixture wad;
        double scale;
        const char* movableRefusal; // of the skin rig, after the object's name; nullptr: both rigs write a valid file
        const char* staticWarning;  // nullptr: a valid file without warnings
    };
    // At a scale of 1 / 1024 the two legs of this triangle are 1 long in the file.
    const std::vector<std::array<int, 3>> corners = {{0, 0, 0}, {1024, 0, 0}, {0, 1024, 0}};
    // In the far case an offset of 2147483647 times 3.4e38 / 2147483648 stays just under 3.4e38,
    // which a 32-bit float can hold. Three meshes have two such offsets in a row, about 6.8e38
    // when added up, and that is past the largest float. The node rig stores each offset
    // separately and so remains valid.
    const Case cases[] = {
        {"a triangle", OneMeshEverywhere(MeshBytes(corners, {{0, 1, 2}})), 1.0 / 1024, nullptr, nullptr},
        {"points without polygons", OneMeshEverywhere(MeshBytes(corners, {})), 1.0 / 1024, nullptr, nullptr},
        // No vertex anywhere: the movable is its node tree and clip, with no buffer of mesh data.
        {"no vertices", OneMeshEverywhere(MeshBytes({}, {})), 1.0 / 1024, nullptr,
         "its mesh has no vertices; its node has no mesh"},
        {"no vertices and no clip: no data at all", WithoutAnimations(OneMeshEverywhere(MeshBytes({}, {}))), 1.0 / 1024,
         nullptr, "its mesh has no vertices; its node has no mesh"},
        // Joints past a byte's range are written as shorts.
        {"300 meshes", WithoutAnimations(OneMeshEverywhere(MeshBytes(corners, {{0, 1, 2}}), 300)), 1.0 / 1024, nullptr,
         nullptr},
        // The largest scale whose WAD coordinates stay finite; the skin's rest places add up further.
        {"far offsets at the largest scale",
         OneMeshEverywhere(MeshBytes(corners, {{0, 1, 2}}), 3, 2147483647), 3.4e38 / 2147483648.0,
         "a coordinate of the file would be inf at this scale: glTF stores 32-bit floats, and a smaller scale "
         "keeps every coordinate finite",
         nullptr},
    };
    for (const Case& c : cases) {
        const TWad wad = c.wad.Wad();
        PageImages pages(wad);
        for (const GltfFormat format : {GltfFormat::Binary, GltfFormat::Json}) {
            for (const GltfRig rig : {GltfRig::Nodes, GltfRig::Skin}) {
                ExportOptions options;
                options.Space.Scale = c.scale;
                options.Format = format;
                options.Rig = rig;
                const std::string what = std::string(c.name) + (rig == GltfRig::Skin ? ", skin" : ", nodes");
                // A refusal is expected of the skin rig alone; the node rig must write a valid
                // file in every row.
                const bool refusedHere = c.movableRefusal && rig == GltfRig::Skin;
                std::vector<std::uint8_t> bytes;
                // An empty message means that the export did not throw, and only then has `bytes`
                // been filled. The validity check below depends on that.
                const std::string error = ErrorOf([&] { bytes = ExportObject(wad, {ObjectKind::Movable, 0}, options, pages).Bytes; });
                EXPECT_EQ(error, refusedHere ? ExportObjectName(wad, {ObjectKind::Movable, 0}) + ": " + c.movableRefusal : "")
                    << what;
                if (error.empty()) ExpectValidGltf(bytes, what);
            }
            // The static is exported outside the rig loop, once for each format, with the default
            // rig.
            ExportOptions options;
            options.Space.Scale = c.scale;
            options.Format = format;
            const ExportedFile file = ExportObject(wad, {ObjectKind::Static, 0}, options, pages);
            // The whole list is compared, so an additional warning fails as much as a missing one.
            EXPECT_EQ(file.Warnings, c.staticWarning ? std::vector<std::string>{c.staticWarning} : std::vector<std::string>{})
                << c.name << ", static";
            ExpectValidGltf(file.Bytes, std::string(c.name) + ", static");
        }
    }
}

// The warning of stored normals turned outward counts the corners in words
// that fit the count. The triangle's front faces -z (the game winds its
// polygons clockwise): a normal of +z points into it.
TEST(ExportValidity, TheTurnedNormalsAreCountedInWordsThatFitTheCount) {
    const std::vector<std::array<int, 3>> corners = {{0, 0, 0}, {1024, 0, 0}, {0, 1024, 0}};
    // Names as seen from the face: `in` points into it and `out` away from it.
    const std::array<int, 3> in{0, 0, 16300}, out{0, 0, -16300};
    struct Case {
        std::vector<std::array<int, 3>> normals;
        const char* warning; // nullptr: none
    };
    // The counts 0, 1 and 2 cover no warning, the singular and the plural. Each triangle has three
    // corners with a normal each, so the number of `in` entries is the number expected in the
    // text.
    const Case cases[] = {
        {{out, out, out}, nullptr},
        {{out, in, out}, "1 corner's stored normal points into its face; it is exported turned outward"},
        {{in, in, out}, "2 corners' stored normals point into their faces; they are exported turned outward"},
    };
    for (const Case& c : cases) {
        const TWad wad = OneMeshEverywhere(MeshBytes(corners, {{0, 1, 2}}, c.normals)).Wad();
        PageImages pages(wad);
        const ExportedFile file = ExportObject(wad, {ObjectKind::Static, 0}, ExportOptions{}, pages);
        if (!c.warning) {
            EXPECT_EQ(file.Warnings, std::vector<std::string>{});
            continue;
        }
        // Stops the test before the first element of an empty list could be read. Several turned
        // corners must still give a single warning.
        ASSERT_EQ(file.Warnings.size(), 1u) << c.warning;
        // Only the end of the text is compared; what stands before the last colon is left open.
        EXPECT_THAT(file.Warnings[0], ::testing::EndsWith(std::string(": ") + c.warning));
    }
    // So are the polygons whose texture entry does not exist.
    for (const int triangles : {1, 2}) {
        // Repeats the same triangle once or twice, which gives one or two polygons that name
        // texture entry 0.
        WadFixture f = OneMeshEverywhere(MeshBytes(corners, std::vector<std::array<int, 3>>(triangles, {0, 1, 2})));
        // With the list emptied, entry 0 no longer exists, so each polygon's reference fails while
        // the mesh itself is unchanged.
        f.Textures.clear();
        const TWad wad = f.Wad();
        PageImages pages(wad);
        const ExportedFile file = ExportObject(wad, {ObjectKind::Static, 0}, ExportOptions{}, pages);
        // Both polygons are gathered into one warning, whose wording changes with the count.
        ASSERT_EQ(file.Warnings.size(), 1u) << triangles;
        EXPECT_THAT(file.Warnings[0],
                    ::testing::EndsWith(triangles == 1 ? ": 1 polygon names a texture entry, page or rectangle that does "
                                                         "not exist; it is exported without texture"
                                                       : ": 2 polygons name a texture entry, page or rectangle that does "
                                                         "not exist; they are exported without texture"));
    }
}

} // namespace
