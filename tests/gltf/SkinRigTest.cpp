// The skin rig: the node tree "Mesh NN" as the joints of one skin, each mesh
// on an untransformed node at the top of the scene weighted wholly to its
// joint. Posed by the file's own skinning (joint world x inverse bind
// matrix), every vertex lands where the plain export's node tree puts it, at
// every sample of every animation. And the chosen animations of
// --animations, in either rig.
#include "GltfTestSupport.h"

#include "pose/KeyframeValues.h"
#include "pose/MovableRig.h"
#include "support/ErrorOf.h"
#include "support/SharedWads.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace {

using ::testing::ElementsAre;

// Reads a file's accessors once each.
class Accessors {
public:
    explicit Accessors(const GltfReadBack& file) : file_(file) {}
    // Returns a reference into the map. A std::map keeps its elements in place when others are
    // added, so callers may hold several of these at once, as LargestDifference does with the bind
    // matrices, positions and weights.
    const std::vector<float>& Floats(std::int64_t a) {
        auto known = floats_.find(a);
        if (known == floats_.end()) known = floats_.emplace(a, file_.Floats(a)).first;
        return known->second;
    }

private:
    // Not owned: the read-back must outlive this object. Accessor numbers mean something only
    // within that one file, so each file needs its own Accessors.
    const GltfReadBack& file_;
    std::map<std::int64_t, std::vector<float>> floats_;
};

// The world transform of every node at sample `s` of `animation`: each
// node's rest translation, or its channels' values at that sample.
std::vector<Transform> WorldsAt(const GltfReadBack& file, const nlohmann::json& animation, std::size_t s, Accessors& data) {
    const auto& nodes = file.Json["nodes"];
    // Nodes start as the identity: no translation and the unit quaternion in x, y, z, w order.
    // Rest translations overwrite that first, then the animation's channels overwrite both.
    std::vector<std::array<double, 3>> t(nodes.size(), {0, 0, 0});
    std::vector<std::array<double, 4>> q(nodes.size(), {0, 0, 0, 1});
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        // Only a rest translation is read below, so a node that rests with a rotation, scale or
        // matrix would be posed wrongly without notice.
        EXPECT_FALSE(nodes[n].contains("rotation") || nodes[n].contains("scale") || nodes[n].contains("matrix"));
        if (nodes[n].contains("translation"))
            for (std::size_t i = 0; i < 3; ++i) t[n][i] = nodes[n]["translation"][i];
    }
    // A channel replaces the node's rest value and is not added to it. The same `s` indexes every
    // sampler, so it must be below the key count of each.
    for (const auto& channel : animation["channels"]) {
        const auto& sampler = animation["samplers"][channel["sampler"].get<std::size_t>()];
        const std::vector<float>& v = data.Floats(sampler["output"]);
        const std::size_t n = channel["target"]["node"];
        // Outputs are flat: four floats a key for a rotation, three for a translation. Sample 2 of
        // a rotation reads v[8] to v[11], of a translation v[6] to v[8].
        if (channel["target"]["path"] == "rotation") q[n] = {v[4 * s], v[4 * s + 1], v[4 * s + 2], v[4 * s + 3]};
        else t[n] = {v[3 * s], v[3 * s + 1], v[3 * s + 2]};
    }
    // glTF lists children, while the walk below needs parents, so the lists are inverted here; -1
    // marks a node at the top.
    std::vector<std::int64_t> parent(nodes.size(), -1);
    for (std::size_t n = 0; n < nodes.size(); ++n)
        for (const auto& child : nodes[n].value("children", nlohmann::json::array())) parent[child.get<std::size_t>()] = std::int64_t(n);
    std::vector<Transform> world(nodes.size());
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        // One forward pass is enough only if a parent's world is finished before its children use
        // it. A later parent would still be the default transform here.
        EXPECT_LT(parent[n], std::int64_t(n)); // parents first, in both rigs
        const Transform local = FromTrs(t[n], q[n]);
        // The local transform applies first, then the parent's world.
        world[n] = parent[n] < 0 ? local : world[std::size_t(parent[n])] * local;
    }
    return world;
}

// A column-major 4 x 4 matrix of a rigid transform.
Transform FromColumns(const float* m) {
    Transform out;
    // Columns lie one after another, so row 1 of column 0 is m[1] and row 0 of column 1 is m[4].
    // The bottom row (m[3], m[7], m[11], m[15]) is not read, which is why the matrix has to be
    // rigid.
    for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t c = 0; c < 3; ++c) out.Rotation[r][c] = m[4 * c + r];
    out.Translation = {m[12], m[13], m[14]};
    return out;
}

// Every vertex of the plain file's mesh nodes and of the skinned file's
// skinned meshes, posed at sample `s`: the largest distance between the two.
double LargestDifference(const GltfReadBack& plain, const GltfReadBack& skinned, std::size_t animation, std::size_t s,
                         Accessors& plainData, Accessors& skinData) {
    // The same animation and sample index is used in both files, so their animations must stand in
    // the same order with the same keys.
    const std::vector<Transform> plainWorld = WorldsAt(plain, plain.Json["animations"][animation], s, plainData);
    const std::vector<Transform> jointWorld = WorldsAt(skinned, skinned.Json["animations"][animation], s, skinData);
    const auto& skin = skinned.Json["skins"][0];
    const std::vector<float>& inverse = skinData.Floats(skin["inverseBindMatrices"]);
    double worst = 0;
    for (const auto& node : skinned.Json["nodes"]) {
        // Joints and other nodes without a skin draw nothing in this file; their movement comes in
        // through jointWorld.
        if (!node.contains("skin")) continue;
        // "Skinned mesh NN" shows what plain node NN shows.
        const std::size_t n = std::stoul(node["name"].get<std::string>().substr(std::string("Skinned mesh ").size()));
        // The number in the name, not the node's own index, finds its counterpart: "Skinned mesh
        // 07" gives n = 7, while the node itself stands after the joints.
        const auto& plainPrimitives = plain.Json["meshes"][plain.Json["nodes"][n]["mesh"].get<std::size_t>()]["primitives"];
        const auto& primitives = skinned.Json["meshes"][node["mesh"].get<std::size_t>()]["primitives"];
        EXPECT_EQ(primitives.size(), plainPrimitives.size());
        // EXPECT_EQ records a mismatch but does not stop, so this loop and the vertex loop are
        // bounded by both sides to stay within the shorter one.
        for (std::size_t p = 0; p < primitives.size() && p < plainPrimitives.size(); ++p) {
            const auto& attributes = primitives[p]["attributes"];
            const std::vector<float>& bind = skinData.Floats(attributes["POSITION"]);
            const std::vector<float>& weights = skinData.Floats(attributes["WEIGHTS_0"]);
            const std::vector<std::uint32_t> joints = skinned.Indices(attributes["JOINTS_0"]);
            const std::vector<float>& local = plainData.Floats(plainPrimitives[p]["attributes"]["POSITION"]);
            EXPECT_EQ(bind.size(), local.size());
            for (std::size_t v = 0; 3 * v + 2 < bind.size() && 3 * v + 2 < local.size(); ++v) {
                // Linear blend skinning, over the four influences.
                Vec3 posed{};
                for (std::size_t i = 0; i < 4; ++i) {
                    // JOINTS_0 holds places in the skin's joint list, not node indexes, so the
                    // node is looked up through skin["joints"].
                    const std::size_t j = joints[4 * v + i];
                    // Read right to left: the inverse bind matrix takes the vertex from its bind
                    // place into the joint's space, then the joint's world places it. Each matrix
                    // is 16 floats, so joint 2 starts at float 32.
                    const Transform joint = jointWorld[skin["joints"][j].get<std::size_t>()] * FromColumns(&inverse[16 * j]);
                    posed = posed + double(weights[4 * v + i]) * joint.Apply({bind[3 * v], bind[3 * v + 1], bind[3 * v + 2]});
                }
                // The plain file stores positions in the mesh node's own space, so one world
                // transform places them.
                const Vec3 d = posed - plainWorld[n].Apply({local[3 * v], local[3 * v + 1], local[3 * v + 2]});
                worst = std::max(worst, std::sqrt(Dot(d, d)));
            }
        }
    }
    return worst;
}

TEST(SkinRig, PosesAsTheNodeTreeAtEverySampleOfTut1) {
    SKIP_WITHOUT_TUT1();
    const TWad wad = Repaired(LoadedWad(Tut1WadPath()));
    PageImages pages(wad);
    ExportOptions options;
    options.Space.Scale = 1; // WAD units, so the tolerance is 0.01 of them
    struct Subject {
        std::int64_t Movable;
        std::optional<std::int64_t> MeshesFrom;
    };
    // Movable 0 is posed with the meshes of movable 8. The loop below adds the other movables that
    // have at least one animation, with their own meshes.
    std::vector<Subject> subjects = {{0, 8}};
    for (std::int64_t m = 1; m < std::int64_t(wad.Movables.size()); ++m)
        if (BuildRig(wad, m).Animations.Count() > 0) subjects.push_back({m, std::nullopt});
    // Counts the samples compared, so the check at the end fails if the loops ran over too little.
    std::int64_t posed = 0;
    for (const Subject& subject : subjects) {
        options.MeshesFrom = subject.MeshesFrom;
        // Both exports share every option but the rig, so a difference in pose can only come from
        // the rig.
        options.Rig = GltfRig::Nodes;
        const GltfReadBack plain = Exported(wad, {ObjectKind::Movable, subject.Movable}, options, pages);
        options.Rig = GltfRig::Skin;
        const GltfReadBack skinned = Exported(wad, {ObjectKind::Movable, subject.Movable}, options, pages);
        // A file without animations may have no such key; the default makes that an empty list and
        // the loop is skipped.
        const auto& animations = plain.Json.value("animations", nlohmann::json::array());
        ASSERT_EQ(animations.size(), skinned.Json.value("animations", nlohmann::json::array()).size());
        Accessors plainData(plain), skinData(skinned);
        for (std::size_t a = 0; a < animations.size(); ++a) {
            ASSERT_EQ(skinned.Json["animations"][a]["name"], animations[a]["name"]);
            const auto& sampler = animations[a]["samplers"][0];
            // An input accessor holds one time per key, so its length is the sample count, taken
            // here from the first sampler for the whole animation.
            const std::size_t samples = plainData.Floats(sampler["input"]).size();
            for (std::size_t s = 0; s < samples; ++s, ++posed)
                ASSERT_LT(LargestDifference(plain, skinned, a, s, plainData, skinData), 0.01)
                    << "movable " << subject.Movable << ", " << animations[a]["name"] << ", sample " << s;
        }
    }
    EXPECT_GT(posed, 5000);
}

TEST(SkinRig, JointsCarryNoMeshAndTheMeshesHangUntransformedAtTheTop) {
    SKIP_WITHOUT_TUT1();
    const TWad wad = Repaired(LoadedWad(Tut1WadPath()));
    PageImages pages(wad);
    ExportOptions options;
    options.MeshesFrom = 8;
    options.Rig = GltfRig::Skin;
    options.Animations = ParseAnimationChoice("0");
    const GltfReadBack file = Exported(wad, {ObjectKind::Movable, 0}, options, pages);
    const auto& nodes = file.Json["nodes"];
    const std::size_t meshes = BuildRig(wad, 0).Meshes.size();
    ASSERT_EQ(file.Json["skins"].size(), 1u);
    const auto& skin = file.Json["skins"][0];
    EXPECT_EQ(skin["name"], "Rig");
    EXPECT_EQ(skin["skeleton"], 0);
    ASSERT_EQ(skin["joints"].size(), meshes);
    // The scene lists the root joint first and the skinned mesh nodes after it, in mesh order.
    std::vector<std::int64_t> scene = file.Json["scenes"][0]["nodes"];
    EXPECT_EQ(scene.front(), 0);
    // Joint j is also node j, so the joint list must read 0, 1, 2 and so on.
    for (std::size_t j = 0; j < meshes; ++j) {
        EXPECT_EQ(skin["joints"][j], j);
        char name[32];
        std::snprintf(name, sizeof name, "Mesh %02zu", j);
        EXPECT_EQ(nodes[j]["name"], name);
        EXPECT_FALSE(nodes[j].contains("mesh") || nodes[j].contains("skin")) << name;
    }
    // Movable 8 gives every one of the 15 meshes vertices: one skinned mesh node each, at the top.
    ASSERT_EQ(nodes.size(), 2 * meshes);
    // The second half of the nodes are the skinned meshes. With 15 meshes, node 17 is "Skinned
    // mesh 02", weighted to joint 2 and listed at scene[3], as scene[0] is the root.
    for (std::size_t n = meshes; n < nodes.size(); ++n) {
        char name[40];
        std::snprintf(name, sizeof name, "Skinned mesh %02zu", n - meshes);
        EXPECT_EQ(nodes[n]["name"], name);
        EXPECT_EQ(nodes[n]["skin"], 0);
        EXPECT_FALSE(nodes[n].contains("translation") || nodes[n].contains("children")) << name;
        EXPECT_EQ(scene[n - meshes + 1], std::int64_t(n));
        // Every vertex weighs 1 on its own joint.
        for (const auto& primitive : file.Json["meshes"][nodes[n]["mesh"].get<std::size_t>()]["primitives"]) {
            const std::vector<std::uint32_t> joints = file.Indices(primitive["attributes"]["JOINTS_0"]);
            const std::vector<float> weights = file.Floats(primitive["attributes"]["WEIGHTS_0"]);
            ASSERT_EQ(joints.size(), weights.size());
            // Four entries a vertex. Only the first joint index is compared, because the other
            // three influences must have weight 0.
            for (std::size_t v = 0; v < joints.size(); v += 4) {
                ASSERT_EQ(std::vector<std::uint32_t>(joints.begin() + std::ptrdiff_t(v), joints.begin() + std::ptrdiff_t(v + 1)),
                          std::vector<std::uint32_t>{std::uint32_t(n - meshes)});
                ASSERT_THAT(std::vector<float>(weights.begin() + std::ptrdiff_t(v), weights.begin() + std::ptrdiff_t(v + 4)),
                            ElementsAre(1, 0, 0, 0));
            }
        }
    }
    // The inverse bind matrices undo the joints' rest places: the rest pose's skinning is the identity.
    const std::vector<float> inverse = file.Floats(skin["inverseBindMatrices"]);
    Accessors data(file);
    // An animation without channels leaves WorldsAt with the rest translations alone, and sample 0
    // is then never looked up.
    nlohmann::json still = {{"channels", nlohmann::json::array()}, {"samplers", nlohmann::json::array()}};
    const std::vector<Transform> rest = WorldsAt(file, still, 0, data);
    for (std::size_t j = 0; j < meshes; ++j) {
        const Transform skinning = rest[j] * FromColumns(&inverse[16 * j]);
        const Vec3 moved = skinning.Apply({0, 0, 0});
        EXPECT_LT(std::sqrt(Dot(moved, moved)), 1e-6) << "joint " << j;
    }
}

TEST(SkinRig, TheMeasureBoundsTheFileOfEveryMovableOfTut1) {
    SKIP_WITHOUT_TUT1();
    const TWad wad = Repaired(LoadedWad(Tut1WadPath()));
    PageImages pages(wad);
    for (const GltfFormat format : {GltfFormat::Binary, GltfFormat::Json})
        for (std::int64_t m = 0; m < std::int64_t(wad.Movables.size()); ++m) {
            ExportOptions options;
            options.Rig = GltfRig::Skin;
            options.Format = format;
            // Both start at 0, so a callback that never ran would fail the first comparison for
            // any file with bytes in it.
            std::uint64_t need = 0, fileNeed = 0;
            options.Measured = [&](std::uint64_t bytes, std::uint64_t fileBytes) { need = bytes, fileNeed = fileBytes; };
            ExportedFile file;
            try {
                file = ExportObject(wad, {ObjectKind::Movable, m}, options, pages);
            } catch (const PellomarError&) {
                continue; // refused before it was measured or built
            }
            // Two bounds in order: the written bytes stay within the measured file size, and that
            // within the measured total.
            EXPECT_LE(file.Bytes.size(), fileNeed) << "movable " << m;
            EXPECT_LE(fileNeed, need) << "movable " << m;
        }
}

TEST(AnimationChoice, ReadsIndexesAndRangesAndSaysWhatIsWrong) {
    struct Case {
        const char* text;
        std::vector<std::int64_t> chosen; // of a movable with 20 animations
        const char* error;                // or this, from the parse or the choice
    };
    // Accepted lists come out ascending and without repeats: "12-12,3,2-4,3" gives 2, 3, 4, 12. A
    // range splits at its first dash, so "1-2-3" complains of "2-3". In the last case 20 is
    // reported, not 25: the lowest missing index, wherever it stands in the list.
    const Case cases[] = {
        {"0", {0}, nullptr},
        {"0,5,10-12", {0, 5, 10, 11, 12}, nullptr},
        {"12-12,3,2-4,3", {2, 3, 4, 12}, nullptr},
        {"19", {19}, nullptr},
        {"007", {7}, nullptr},
        {"", {}, "the animation list is empty: write indexes (from 0) and ranges such as 0,5,100-110"},
        {"1,", {}, "the animation list \"1,\" has an empty item"},
        {",1", {}, "the animation list \",1\" has an empty item"},
        {"-3", {}, "the animation list \"-3\" has an empty item"},
        {"1-", {}, "the animation list \"1-\" has an empty item"},
        {"a", {}, "the animation list \"a\" holds \"a\": write indexes (from 0) and ranges such as 0,5,100-110"},
        {"1 ,2", {}, "the animation list \"1 ,2\" holds \"1 \": write indexes (from 0) and ranges such as 0,5,100-110"},
        {"1-2-3", {}, "the animation list \"1-2-3\" holds \"2-3\": write indexes (from 0) and ranges such as 0,5,100-110"},
        {"5-3", {}, "the animation list \"5-3\" holds the range 5-3, which ends before it starts"},
        {"1234567890", {}, "the animation list \"1234567890\" holds 1234567890, far past any movable's animations"},
        {"20", {}, "the chosen animation 20 does not exist: the movable has 20 (0 to 19)"},
        {"3,25-999999999,18-30", {}, "the chosen animation 20 does not exist: the movable has 20 (0 to 19)"},
    };
    for (const Case& c : cases) {
        // A throw skips the inner comparison and ErrorOf hands back its message; an empty message
        // stands for no error.
        const std::string error = ErrorOf([&] { EXPECT_EQ(ChosenAnimations(ParseAnimationChoice(c.text), 20), c.chosen); });
        EXPECT_EQ(error, c.error ? c.error : "") << c.text;
    }
    EXPECT_EQ(ErrorOf([] { ChosenAnimations(ParseAnimationChoice("0"), 0); }),
              "the chosen animation 0 does not exist: the movable has no animations");
}

TEST(AnimationChoice, TheExportWritesOnlyTheChosenAndStandsOnTheFirstOfThem) {
    SKIP_WITHOUT_TUT1();
    const TWad wad = Repaired(LoadedWad(Tut1WadPath()));
    PageImages pages(wad);
    const MovableRig rig = BuildRig(wad, 18);
    ASSERT_GT(rig.Animations.Count(), 6);
    for (const GltfRig kind : {GltfRig::Nodes, GltfRig::Skin}) {
        ExportOptions options;
        options.Rig = kind;
        options.Space.Scale = 1;
        // Given out of order on purpose: the file must list 1, 2, 5.
        options.Animations = ParseAnimationChoice("5,1-2");
        const GltfReadBack file = Exported(wad, {ObjectKind::Movable, 18}, options, pages);
        std::vector<std::string> names;
        for (const auto& a : file.Json["animations"]) names.push_back(a["name"]);
        const auto name = [&](std::int64_t own) {
            // Choices count from the movable's first animation, names from the wad's: with First =
            // 100, choice 5 is "Animation 105".
            const std::int64_t a = rig.Animations.First + own;
            char text[48];
            std::snprintf(text, sizeof text, "Animation %03lld (state %d)", static_cast<long long>(a),
                          int(wad.Animations[std::size_t(a)].StateId));
            return std::string(text);
        };
        EXPECT_THAT(names, ElementsAre(name(1), name(2), name(5)));
        // The rest pose comes from keyframe 0 of the lowest chosen animation, 1, not from the
        // movable's animation 0.
        const Vec3 first = ReadKeyframe(wad, rig.Animations.First + 1, 0, std::int64_t(rig.Meshes.size())).Offset;
        const std::vector<double> root = file.Json["nodes"][0].value("translation", std::vector<double>{0, 0, 0});
        // The export negates X and Y and keeps Z: an offset of (10, -200, 5) rests at (-10, 200,
        // 5). Adding 0.0 turns a negative zero into a plain one.
        EXPECT_EQ(root, (std::vector<double>{-first.X + 0.0, -first.Y + 0.0, first.Z + 0.0}));
    }
}

} // namespace
