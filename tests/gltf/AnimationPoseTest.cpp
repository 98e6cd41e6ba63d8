// Sampling an exported animation at a keyframe's time and posing the node
// tree gives the pose core's vertices of that keyframe, for every animated
// movable of tut1; and the clip ends at FrameEnd.
#include "GltfTestSupport.h"

#include "pose/KeyframeValues.h"
#include "pose/MovableRig.h"
#include "pose/Pose.h"
#include "support/SharedWads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace {

// Accessor numbers for one animation. Translation has a single pair because just the root node is
// moved by a clip; -1 means that no translation channel has been seen.
struct Channels {
    std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>> Rotation; // node to (input, output)
    std::pair<std::int64_t, std::int64_t> Translation{-1, -1};
};

// Follows each channel to its sampler and keeps the accessors of times and values. A second
// rotation channel for the same node would replace the first, so the caller compares the number of
// entries with the number of meshes.
Channels ChannelsOf(const nlohmann::json& animation) {
    Channels c;
    for (const auto& channel : animation["channels"]) {
        // A sampler index counts within its own animation, not across the file.
        const auto& sampler = animation["samplers"][channel["sampler"].get<std::size_t>()];
        EXPECT_EQ(sampler["interpolation"], "LINEAR");
        const std::pair<std::int64_t, std::int64_t> io{sampler["input"], sampler["output"]};
        // Any path other than rotation is taken for the translation, which has to sit on node 0.
        if (channel["target"]["path"] == "rotation") c.Rotation[channel["target"]["node"]] = io;
        else {
            EXPECT_EQ(channel["target"]["node"], 0);
            c.Translation = io;
        }
    }
    return c;
}

// Every vertex of every node's mesh, posed by the file's sample `s`, against
// the pose core's `pose`; returns the largest distance.
double LargestMiss(const GltfReadBack& file, const Channels& c, std::size_t s, const Pose& pose,
                   std::map<std::int64_t, std::vector<float>>& outputs) {
    // Reads an accessor once and keeps it for the later samples of the animation. The references
    // handed out stay valid while more are added, because a std::map does not move its elements.
    // Accessor numbers mean something within one file only, so `outputs` must not be carried over
    // to another.
    const auto output = [&](std::int64_t accessor) -> const std::vector<float>& {
        auto known = outputs.find(accessor);
        if (known == outputs.end()) known = outputs.emplace(accessor, file.Floats(accessor)).first;
        return known->second;
    };
    const auto& nodes = file.Json["nodes"];
    std::vector<Transform> world(nodes.size());
    // The file lists children, while the walk below needs parents, so the relation is turned round
    // first. -1 marks a node without a parent.
    std::vector<std::int64_t> parent(nodes.size(), -1);
    for (std::size_t n = 0; n < nodes.size(); ++n)
        for (const auto& child : nodes[n].value("children", nlohmann::json::array())) parent[child.get<std::size_t>()] = std::int64_t(n);
    double worst = 0;
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        std::array<double, 3> t{0, 0, 0};
        if (nodes[n].contains("translation"))
            for (std::size_t i = 0; i < 3; ++i) t[i] = nodes[n]["translation"][i];
        // The root's place comes from the clip, in place of its rest translation. Each sample
        // takes three floats, so sample 2 is at 6, 7 and 8. The other nodes keep the translation
        // stored in the node.
        if (n == 0) {
            const std::vector<float>& v = output(c.Translation.second);
            t = {v[3 * s], v[3 * s + 1], v[3 * s + 2]};
        }
        // Each rotation takes four floats, so sample 2 is at 8 to 11. A node without a rotation
        // channel makes at() throw, which the caller rules out by checking the number of channels
        // first.
        const std::vector<float>& r = output(c.Rotation.at(std::int64_t(n)).second);
        const Transform local = FromTrs(t, {r[4 * s], r[4 * s + 1], r[4 * s + 2], r[4 * s + 3]});
        // Parents come first in the rig, and so in the file.
        EXPECT_LT(parent[n], std::int64_t(n));
        // The parent's transform stands on the left, so a point is first placed by its own node
        // and then by the parent. The parent's entry must already be computed, hence the order
        // check above.
        world[n] = parent[n] < 0 ? local : world[std::size_t(parent[n])] * local;
        // Skipped only after the world transform is stored, because children of a node without a
        // mesh still need it.
        if (!nodes[n].contains("mesh")) continue;
        for (const auto& primitive : file.Json["meshes"][nodes[n]["mesh"].get<std::size_t>()]["primitives"]) {
            const std::vector<float>& positions = output(primitive["attributes"]["POSITION"]);
            for (std::size_t i = 0; i + 2 < positions.size(); i += 3) {
                const Vec3 p{positions[i], positions[i + 1], positions[i + 2]};
                // The file's axes are half a turn from the WAD's. The point is turned back, posed
                // by the pose core and turned again, so both sides are compared in the file's
                // axes. This needs a scale of 1, since no scaling is applied here.
                const Vec3 expected = HalfTurn(pose.Meshes[n].Apply(HalfTurn(p)));
                const Vec3 d = world[n].Apply(p) - expected;
                worst = std::max(worst, std::sqrt(Dot(d, d)));
            }
        }
    }
    return worst;
}

TEST(AnimationPose, EverySampleOfTut1PosesAsThePoseCore) {
    SKIP_WITHOUT_TUT1();
    const TWad wad = Repaired(LoadedWad(Tut1WadPath()));
    PageImages pages(wad);
    ExportOptions options;
    options.Space.Scale = 1; // WAD units, so the tolerance is 0.01 of them
    std::int64_t posed = 0, endSamples = 0;
    for (std::int64_t m = 0; m < std::int64_t(wad.Movables.size()); ++m) {
        const MovableRig rig = BuildRig(wad, m);
        if (rig.Animations.Count() == 0) continue;
        std::vector<std::string> warnings;
        const GltfReadBack file = Exported(wad, {ObjectKind::Movable, m}, options, pages, &warnings);
        const auto& animations = file.Json.value("animations", nlohmann::json::array());
        // Every animation is either in the file or named in a warning.
        std::erase_if(warnings, [](const std::string& w) { return !w.starts_with("animation "); });
        // Relies on the filter above having kept only the warnings that begin with "animation ",
        // one for each animation left out; other warnings would upset the sum.
        ASSERT_EQ(std::int64_t(animations.size() + warnings.size()), rig.Animations.Count()) << "movable " << m;
        for (const auto& animation : animations) {
            const std::string name = animation["name"];
            // Parsing stops at the first character that is not a digit, and leading zeros are read
            // as decimal: "Animation 007 (state 2)" gives 7.
            const std::int64_t a = std::stoll(name.substr(std::string("Animation ").size()));
            const TWadAnimation& record = wad.Animations[std::size_t(a)];
            EXPECT_EQ(name, "Animation " + std::string(a < 100 ? a < 10 ? "00" : "0" : "") + std::to_string(a) +
                                " (state " + std::to_string(record.StateId) + ")");
            const Channels c = ChannelsOf(animation);
            ASSERT_EQ(c.Rotation.size(), rig.Meshes.size()) << name;
            const std::vector<float> times = file.Floats(c.Rotation.at(0).first);
            const std::int64_t span = record.FrameEnd - record.FrameStart;
            const std::int64_t rate = std::max<std::int64_t>(1, record.FrameRate);
            std::map<std::int64_t, std::vector<float>> outputs;
            std::size_t s = 0;
            // One sample for each keyframe up to FrameEnd. With rate 4 and span 13 these are
            // frames 0, 4, 8 and 12, and s is 4 afterwards, pointing at a possible closing sample.
            for (std::int64_t k = 0; k * rate <= span; ++k, ++s) {
                ASSERT_LT(s, times.size()) << name;
                // Times are in seconds at 30 frames a second: frame 12 is at 0.4.
                EXPECT_FLOAT_EQ(times[s], float(double(k * rate) / 30)) << name << " keyframe " << k;
                const Pose pose = PoseRig(rig, ReadKeyframe(wad, a, k, std::int64_t(rig.Meshes.size())));
                ASSERT_LT(LargestMiss(file, c, s, pose, outputs), 0.01) << name << " keyframe " << k;
                ++posed;
            }
            if (s < times.size()) {
                // FrameEnd between two keyframes: the clip ends there, posed as the preview interpolates.
                ASSERT_EQ(s + 1, times.size()) << name;
                EXPECT_FLOAT_EQ(times[s], float(double(span) / 30)) << name;
                const std::int64_t last = std::int64_t(s) - 1;
                const auto meshes = std::int64_t(rig.Meshes.size());
                const KeyframeValues from = ReadKeyframe(wad, a, last, meshes);
                // In the example of span 13 and rate 4, the last keyframe is 3 at frame 12, so the
                // closing pose lies (13 - 12) / 4 = 0.25 of the way to keyframe 4. Without a next
                // keyframe the last one is held.
                const KeyframeValues end =
                    last + 1 < KeyframeCount(wad, a)
                        ? Interpolate(from, ReadKeyframe(wad, a, last + 1, meshes), double(span - last * rate) / double(rate))
                        : from;
                EXPECT_LT(LargestMiss(file, c, s, PoseRig(rig, end), outputs), 0.01) << name << " at FrameEnd";
                ++endSamples;
            } else {
                // No closing sample is needed only if the last keyframe falls exactly on FrameEnd,
                // as with span 12 and rate 4.
                EXPECT_EQ(span % rate, 0) << name << " has no sample at FrameEnd";
            }
        }
    }
    // Both kinds of sample must really have occurred, or the loops could pass without testing
    // them.
    EXPECT_GT(posed, 5000);
    EXPECT_GT(endSamples, 0);
}

} // namespace
