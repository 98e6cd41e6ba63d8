/*
 * Converts one animation of a glTF file into a movable's keyframe words: bounding box, root offset
 * and packed joint rotations. ChooseClip picks the animation, and ConvertClip matches nodes to
 * meshes by name, samples world matrices keyframe by keyframe, and turns them into rotations
 * relative to each parent mesh. Those rotations are then packed, and the boxes are measured from
 * the packed values rather than the sampled ones, so they fit what is stored. Length, frame rate,
 * mesh count and budget are tested before the arrays sized by the keyframe count are allocated.
 * Problems that leave a usable result become warnings, the others throw PellomarError.
 */
#include "AnimationImport.h"

#include "AnimationSamples.h"
#include "ClipSampling.h"
#include "RigNodeNames.h"

#include "pose/KeyframeValues.h"
#include "pose/MeshDecode.h"
#include "pose/MovableRig.h"
#include "pose/Pose.h"
#include "pose/PoseBounds.h"
#include "pose/RotationAngles.h"
#include "wad/Keyframes.h"
#include "wad/NumberText.h"
#include "wad/PellomarError.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace {

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

// Without an exporter's suffix: "Walk_Rig" is "Walk".
std::string WithoutSuffix(const std::string& name) {
    const std::size_t underscore = name.rfind('_');
    // Cuts at the last underscore only: "Run_Fast_Rig" gives "Run_Fast". A name that has an
    // underscore but no suffix is cut as well, "Run_Fast" to "Run", which is why ChooseClip tries
    // whole names first.
    return underscore == std::string::npos ? name : name.substr(0, underscore);
}

std::string ClipNames(const GltfClipFile& file) {
    std::string out;
    for (std::size_t a = 0; a < file.Animations.size(); ++a)
        out += (a ? ", " : "") + (file.Animations[a].Name.empty() ? "(no name)" : Quoted(file.Animations[a].Name));
    return out;
}

// What one node does over the clip: its channels, when it has any.
struct NodeMotion {
    // These point into the clip's own channel list, so the GltfClipFile must outlive them. Null
    // means that the clip does not animate that path of the node.
    const ClipChannel* Rotation = nullptr;
    const ClipChannel* Translation = nullptr;
    const ClipChannel* Scale = nullptr;
};

// The node's local matrix at `seconds`. `moves` says whether a translation channel counts:
// ConvertClip sets it for the root mesh's node and the nodes above it. A scale channel is never
// sampled; the node's own scale is used.
GltfMatrix NodeMatrix(const ClipNode& node, const NodeMotion& motion, bool moves, double seconds) {
    // Without a channel that counts, the rest matrix is returned as it is instead of being
    // composed again from its parts.
    if (!motion.Rotation && !(moves && motion.Translation)) return node.Rest;
    std::array<double, 3> t = node.Translation;
    std::array<double, 4> r = node.Rotation;
    if (motion.Rotation) r = SampleChannel(*motion.Rotation, seconds);
    if (moves && motion.Translation) {
        const std::array<double, 4> v = SampleChannel(*motion.Translation, seconds);
        t = {v[0], v[1], v[2]};
    }
    return TrsMatrix(t, r, node.Scale);
}

// The rotation part of a column-major matrix, scale taken out of its
// columns, as the rows of a Transform.
Transform RotationOf(const GltfMatrix& m) {
    Transform out;
    for (int c = 0; c < 3; ++c) {
        const double* column = m.data() + c * 4;
        const double length = std::sqrt(column[0] * column[0] + column[1] * column[1] + column[2] * column[2]);
        // A column scaled to nothing has no direction, so it becomes the identity's column instead
        // of a division by zero.
        for (int r = 0; r < 3; ++r) out.Rotation[std::size_t(r)][std::size_t(c)] = length == 0 ? (r == c) : column[r] / length;
    }
    return out;
}

// For a pure rotation the transpose is the inverse, which ConvertClip uses to take a parent's turn
// out of a child's. Only the rotation is filled in.
Transform Transposed(const Transform& t) {
    Transform out;
    for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t c = 0; c < 3; ++c) out.Rotation[r][c] = t.Rotation[c][r];
    return out;
}

// Whether every key stays within `tolerance` of `rest` in each component, so that leaving the
// channel out changes nothing worth a warning. `rest` has three values, so this suits translations
// and scales, not rotations. A channel without keys counts as constant.
bool Constant(const ClipChannel& channel, const std::array<double, 3>& rest, double tolerance) {
    const std::size_t n = channel.Components();
    const std::size_t per = channel.Interpolation == ClipInterpolation::CubicSpline ? 3 : 1;
    for (std::size_t k = 0; k < channel.Times.size(); ++k)
        for (std::size_t c = 0; c < n; ++c) {
            // A cubic spline stores three groups per key: in-tangent, value, out-tangent. Only the
            // middle one is compared: for key 2 of a three-component channel the value starts at
            // (2 * 3 + 1) * 3 = 21.
            const double v = channel.Values[(k * per + (per == 3 ? 1 : 0)) * n + c];
            if (std::abs(v - rest[c]) > tolerance) return false;
        }
    return true;
}

// The clamp comes before the conversion because converting a double outside the range of int16 is
// undefined.
std::int16_t Clamped16(double v) {
    return std::int16_t(std::clamp<double>(v, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

} // namespace

// Without a name the file must hold exactly one animation. With a name, a whole match wins over a
// match without suffix: "Walk" picks "Walk" even beside "Walk_Rig", but with only "Walk_A" and
// "Walk_B" it is refused as ambiguous. When several names match whole, the first is taken.
std::size_t ChooseClip(const GltfClipFile& file, const std::optional<std::string>& name) {
    if (file.Animations.empty()) throw PellomarError("it holds no animation");
    if (!name) {
        if (file.Animations.size() == 1) return 0;
        throw PellomarError("it holds " + Num(std::int64_t(file.Animations.size())) +
                            " animations; --clip chooses one of " + ClipNames(file));
    }
    for (std::size_t a = 0; a < file.Animations.size(); ++a)
        if (file.Animations[a].Name == *name) return a;
    std::optional<std::size_t> found;
    for (std::size_t a = 0; a < file.Animations.size(); ++a)
        if (WithoutSuffix(file.Animations[a].Name) == *name) {
            if (found) throw PellomarError("more than one animation is named " + Quoted(*name) + " with a suffix: " + ClipNames(file));
            found = a;
        }
    if (!found) throw PellomarError("it holds no animation named " + Quoted(*name) + "; it holds " + ClipNames(file));
    return *found;
}

ImportedKeyframes ConvertClip(const GltfClipFile& file, std::size_t clipIndex, const RecordView& wad, std::int64_t movable,
                              const ClipImportOptions& options) {
    return TranslateOutOfMemory([&] {
        // at() throws std::out_of_range for an index the file does not have; ChooseClip returns
        // only valid ones.
        const ClipAnimation& clip = file.Animations.at(clipIndex);
        const std::string clipName = clip.Name.empty() ? "the animation" : "animation " + Quoted(clip.Name);
        const MovableRig rig = BuildRig(wad, movable);
        const std::size_t meshes = rig.Meshes.size();
        ImportedKeyframes out;

        // Which node is which mesh.
        std::vector<std::int32_t> nodeOfMesh(meshes, -1);
        for (std::size_t n = 0; n < file.Nodes.size(); ++n) {
            const std::optional<std::int64_t> mesh = MeshOfRigNodeName(file.Nodes[n].Name);
            // Nodes with other names are no error: they may still sit between or above the mesh
            // nodes, and their transforms are then followed through Parent.
            if (!mesh) continue;
            // The cast to unsigned lets one comparison refuse negative numbers too.
            if (std::uint64_t(*mesh) >= meshes)
                throw PellomarError("node " + Num(std::int64_t(n)) + " is named " + Quoted(file.Nodes[n].Name) + ", but movable " +
                                    Num(movable) + " has " + Num(std::int64_t(meshes)) + " meshes (Mesh 00 to " +
                                    RigNodeName(std::int64_t(meshes) - 1) + ")");
            std::int32_t& node = nodeOfMesh[std::size_t(*mesh)];
            if (node >= 0)
                throw PellomarError("two nodes are named " + Quoted(file.Nodes[n].Name) + " (nodes " + Num(node) + " and " +
                                    Num(std::int64_t(n)) + "); each mesh needs one");
            node = std::int32_t(n);
        }
        // Only the root's node is indispensable: its world position gives every keyframe's offset.
        // Another mesh without a node just keeps its rest rotation.
        if (meshes == 0 || nodeOfMesh[0] < 0)
            throw PellomarError("no node is named " + Quoted(RigNodeName(0)) + ", the root of movable " + Num(movable) + "'s rig");
        for (std::size_t i = 1; i < meshes; ++i)
            if (nodeOfMesh[i] < 0)
                out.Warnings.push_back("no node is named " + Quoted(RigNodeName(std::int64_t(i))) + ": mesh " +
                                       Num(std::int64_t(i)) + " keeps its rest rotation");

        // The nodes whose transforms reach a mesh: the mesh nodes and everything above them.
        std::vector<char> needed(file.Nodes.size(), 0);
        std::vector<char> aboveRoot(file.Nodes.size(), 0);
        // The climb stops at a node already marked, since everything above it was marked with it.
        // A mesh without a node starts at -1 and marks nothing.
        for (const std::int32_t n : nodeOfMesh)
            for (std::int32_t p = n; p >= 0 && !needed[std::size_t(p)]; p = file.Nodes[std::size_t(p)].Parent) needed[std::size_t(p)] = 1;
        // Moving a node above the root moves the whole body, so translations there are kept and
        // end up in the keyframe's offset.
        for (std::int32_t p = file.Nodes[std::size_t(nodeOfMesh[0])].Parent; p >= 0; p = file.Nodes[std::size_t(p)].Parent)
            aboveRoot[std::size_t(p)] = 1;
        // Parents before children: by depth.
        std::vector<std::int32_t> order;
        for (std::size_t n = 0; n < file.Nodes.size(); ++n)
            if (needed[n]) order.push_back(std::int32_t(n));
        // The sampling loop reads the parent's world matrix while computing the child's, so a
        // parent must have been computed earlier in the same keyframe.
        std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
            return file.Nodes[std::size_t(a)].Depth < file.Nodes[std::size_t(b)].Depth;
        });

        // The channels, one per node and path.
        std::map<std::int32_t, NodeMotion> motion;
        for (const ClipChannel& channel : clip.Channels) {
            NodeMotion& m = motion[channel.Node];
            // A reference to the pointer, so that the duplicate test and the assignment below work
            // on the same member whichever path it is.
            const ClipChannel*& slot = channel.Path == ClipPath::Rotation      ? m.Rotation
                                       : channel.Path == ClipPath::Translation ? m.Translation
                                                                               : m.Scale;
            if (slot)
                throw PellomarError(clipName + " has two channels on the " +
                                    (channel.Path == ClipPath::Rotation ? "rotation" : channel.Path == ClipPath::Translation ? "translation" : "scale") +
                                    " of node " + Num(std::int64_t(channel.Node)));
            slot = &channel;
        }
        // What is left out: translations below the root and scales, where they move anything.
        for (const auto& [node, m] : motion) {
            // A node that no mesh depends on cannot change the result, so its channels deserve no
            // warning.
            if (!needed[std::size_t(node)]) continue;
            const ClipNode& n = file.Nodes[std::size_t(node)];
            const std::string who = n.Name.empty() ? "node " + Num(std::int64_t(node)) : Quoted(n.Name);
            const bool moves = node == nodeOfMesh[0] || aboveRoot[std::size_t(node)];
            if (m.Translation && !moves && !Constant(*m.Translation, n.Translation, 1e-4))
                out.Warnings.push_back("the translation channel of " + who +
                                       " is left out: a WAD's rig has fixed offsets between its meshes");
            // No warning when the channel holds 1 throughout or merely repeats the node's own
            // scale.
            if (m.Scale && !Constant(*m.Scale, {1, 1, 1}, 1e-4) && !Constant(*m.Scale, n.Scale, 1e-4))
                out.Warnings.push_back("the scale channel of " + who + " is left out: a WAD's meshes do not scale");
        }

        // The frames the clip spans, and what they cost, before any sampling.
        const std::int64_t rate = options.FrameRate;
        // Must precede the keyframe count below, which divides by the rate.
        if (rate < 1 || rate > 255) throw PellomarError("FrameRate " + Num(rate) + " is not within 1 to 255");
        const double frames = clip.End * kGameTicksPerSecond;
        // The message caps the number at 1e15 so that a huge length still converts to an integer.
        if (!(frames <= double(options.MaxSpan) + 0.5))
            throw PellomarError(clipName + " lasts " + std::to_string(clip.End) + " s, " + Num(std::int64_t(std::min(frames, 1e15))) +
                                " frames at 30 a second; the movable's frame numbers hold " + Num(options.MaxSpan) +
                                " more frames");
        out.Span = std::llround(frames);
        // Rounds up and adds the keyframe at 0, so the clip's end is always covered. A span of 10
        // at rate 4 gives (10 + 3) / 4 + 1 = 4 keyframes, at frames 0, 4, 8 and 12; a span of 0
        // gives one.
        out.Count = (out.Span + rate - 1) / rate + 1;
        const std::int64_t entryWordsBound = 2 * std::int64_t(meshes);
        // Counts one word per mesh, the least a rotation takes, because the packed sizes are not
        // known until the clip is sampled.
        if (kFirstRotationWord + std::int64_t(meshes) > 255)
            throw PellomarError("movable " + Num(movable) + " has " + Num(std::int64_t(meshes)) +
                                " meshes; a keyframe of them needs more than FrameSize's 255 words");
        // Counts two words per rotation, the most it can take, and two bytes per word. The
        // callback refuses by throwing, which here still comes before the large allocations.
        if (options.RequireWithinBudget)
            options.RequireWithinBudget(clipName + ": its " + Num(out.Count) + " keyframes",
                                        std::uint64_t(out.Count) * (std::uint64_t(kFirstRotationWord + entryWordsBound) * 2 +
                                                                     order.size() * sizeof(GltfMatrix) + meshes * sizeof(SolvedAngles)));

        // World rotations of the meshes, without each joint's fixed turn, in the WAD's axes.
        std::vector<SolvedAngles> angles(std::size_t(out.Count) * meshes);
        std::vector<Vec3> offsets(std::size_t(out.Count));
        // Reused for every keyframe. Only the nodes in `order` are filled, which suffices because
        // it includes every ancestor of a mesh node.
        std::vector<GltfMatrix> world(file.Nodes.size());
        std::vector<Transform> meshWorld(meshes);
        for (std::int64_t k = 0; k < out.Count; ++k) {
            // The last keyframe can lie past the clip's end, such as frame 12 of a span of 10; it
            // then samples the end itself.
            const double seconds = std::min(double(k * rate) / kGameTicksPerSecond, clip.End);
            for (const std::int32_t n : order) {
                const ClipNode& node = file.Nodes[std::size_t(n)];
                const auto found = motion.find(n);
                const GltfMatrix local = found == motion.end()
                                             ? node.Rest
                                             : NodeMatrix(node, found->second, n == nodeOfMesh[0] || aboveRoot[std::size_t(n)], seconds);
                world[std::size_t(n)] = node.Parent >= 0 ? MatrixProduct(world[std::size_t(node.Parent)], local) : local;
            }
            for (std::size_t i = 0; i < meshes; ++i) {
                const std::int32_t n = nodeOfMesh[i];
                if (n < 0) {
                    // No node: the mesh keeps its rest rotation, relative to its parent.
                    meshWorld[i] = rig.Meshes[i].Parent >= 0 ? meshWorld[std::size_t(rig.Meshes[i].Parent)] : Transform{};
                    continue;
                }
                const ClipNode& node = file.Nodes[std::size_t(n)];
                // The inverse bind matrix undoes the joint's transform in the bind pose, so a
                // joint still in that pose gives the identity and only its turn away from it
                // remains.
                const GltfMatrix skinned = node.InverseBind ? MatrixProduct(world[std::size_t(n)], *node.InverseBind) : world[std::size_t(n)];
                meshWorld[i] = GltfSpace::WadRotation(RotationOf(skinned));
            }
            for (std::size_t i = 0; i < meshes; ++i) {
                const std::int32_t parent = rig.Meshes[i].Parent;
                // World is parent times local, so local is the parent's inverse times world.
                const Transform local = parent >= 0 ? Transposed(meshWorld[std::size_t(parent)]) * meshWorld[i] : meshWorld[i];
                angles[std::size_t(k) * meshes + i] = SolveAngles(local);
            }
            // The position comes from the node's world matrix, not the one with the inverse bind
            // applied. In a column-major matrix elements 12 to 14 are the translation.
            const GltfMatrix& root = world[std::size_t(nodeOfMesh[0])];
            offsets[std::size_t(k)] = options.Space.WadPoint({root[12], root[13], root[14]});
        }

        // Gimbal poses take z from the mesh's previous keyframe, else its next, else the replaced one's, else 0.
        std::vector<RotationEntry> entries(angles.size());
        // Goes mesh by mesh, not keyframe by keyframe, because each gimbal pose continues the z of
        // the same mesh.
        for (std::size_t i = 0; i < meshes; ++i) {
            std::optional<double> previous;
            for (std::int64_t k = 0; k < out.Count; ++k) {
                SolvedAngles& a = angles[std::size_t(k) * meshes + i];
                if (a.Gimbal) {
                    // `previous` is set after every keyframe, so the searches below run only for
                    // keyframe 0. If keyframes 0 and 1 are gimbal and keyframe 2 has z 40,
                    // keyframe 0 takes 40 and keyframe 1 takes the z stored for keyframe 0.
                    std::optional<double> z = previous;
                    for (std::int64_t j = k + 1; !z && j < out.Count; ++j)
                        if (!angles[std::size_t(j) * meshes + i].Gimbal) z = angles[std::size_t(j) * meshes + i].Z;
                    if (!z && std::size_t(k) < options.Replaced.size() && i < options.Replaced[std::size_t(k)].Rotations.size())
                        z = options.Replaced[std::size_t(k)].Rotations[i].Z;
                    a = ResolveGimbal(a, z.value_or(0));
                }
                const RotationEntry entry = EntryOfAngles(a);
                entries[std::size_t(k) * meshes + i] = entry;
                // Read back from the packed entry, so the next gimbal pose continues from the
                // angle as stored, not as solved.
                previous = EntryAngles(entry.First, entry.Second).Z;
            }
        }

        // The words: box, offset, entries; FrameSize the longest, the rest padded.
        std::int64_t frameSize = kFirstRotationWord;
        for (std::int64_t k = 0; k < out.Count; ++k) {
            std::int64_t words = kFirstRotationWord;
            // An entry takes one or two words, so keyframes differ in length. With three meshes,
            // entries of 1, 1 and 2 words make FrameSize four words more than kFirstRotationWord,
            // and a keyframe of 1, 1 and 1 ends in one word of padding.
            for (std::size_t i = 0; i < meshes; ++i) words += entries[std::size_t(k) * meshes + i].Words();
            frameSize = std::max(frameSize, words);
        }
        out.FrameSize = frameSize;
        // The zeros are the padding, and also the box of a keyframe for which PosedBounds gives
        // none.
        out.Words.assign(std::size_t(out.Count * frameSize), 0);
        // Decoded once for all keyframes, as only the pose changes between them.
        const RigMeshes decoded = DecodeRigMeshes(wad.Wad, rig);
        for (std::int64_t k = 0; k < out.Count; ++k) {
            KeyframeValues values;
            const Vec3 o = offsets[std::size_t(k)];
            for (const double v : {o.X, o.Y, o.Z})
                if (std::abs(v) > 32767.5)
                    throw PellomarError(clipName + " moves the root to (" + Num(std::llround(o.X)) + ", " + Num(std::llround(o.Y)) +
                                        ", " + Num(std::llround(o.Z)) + ") at keyframe " + Num(k) +
                                        ", past what a keyframe's offset holds (-32768 to 32767)");
            // Rounded before posing, so the box is measured around the offset that the words will
            // hold.
            values.Offset = {double(std::llround(o.X)), double(std::llround(o.Y)), double(std::llround(o.Z))};
            values.Rotations.reserve(meshes);
            for (std::size_t i = 0; i < meshes; ++i) {
                const RotationEntry& e = entries[std::size_t(k) * meshes + i];
                // Unpacked from the entry for the same reason: the box must fit the stored
                // rotations.
                values.Rotations.push_back(EntryAngles(e.First, e.Second));
            }
            const std::optional<PoseBox> box = PosedBounds(PoseRig(rig, values), decoded);
            std::uint16_t* words = out.Words.data() + k * frameSize;
            if (box) {
                // Minimums round down and maximums up so the box never shrinks: -12.3 to 40.2
                // becomes -13 to 41. The order is minimum then maximum for each axis, x, y, z.
                const std::int16_t b[6] = {Clamped16(std::floor(box->Min.X)), Clamped16(std::ceil(box->Max.X)),
                                           Clamped16(std::floor(box->Min.Y)), Clamped16(std::ceil(box->Max.Y)),
                                           Clamped16(std::floor(box->Min.Z)), Clamped16(std::ceil(box->Max.Z))};
                for (int j = 0; j < 6; ++j) words[j] = std::uint16_t(b[j]);
            }
            // Goes through int16 so that a negative offset keeps its two's complement bits: -5 is
            // stored as 65531.
            words[6] = std::uint16_t(std::int16_t(values.Offset.X));
            words[7] = std::uint16_t(std::int16_t(values.Offset.Y));
            words[8] = std::uint16_t(std::int16_t(values.Offset.Z));
            std::int64_t q = kFirstRotationWord;
            for (std::size_t i = 0; i < meshes; ++i) {
                const RotationEntry& e = entries[std::size_t(k) * meshes + i];
                words[q++] = e.First;
                // The second word is written only when the entry has one, and `q` moves on by the
                // same Words() that FrameSize was computed from, so a keyframe cannot run into the
                // next.
                if (e.Words() == 2) words[q++] = e.Second;
            }
        }
        return out;
    });
}
