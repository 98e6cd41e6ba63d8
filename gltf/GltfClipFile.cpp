/*
 * Loads a glTF file through tinygltf and copies what a rig's animation needs into plain nodes and
 * clips. ReadGltfClips first lets the library parse the bytes, with file access narrowed to the
 * callbacks here, then builds the node tree, adds the skins' inverse bind matrices to it and reads
 * the animations. Skins and animations take their numbers through ReadFloats, which draws on one
 * allowance shared by the whole file. A breach of the rules checked on the way ends the import
 * with a PellomarError naming the node, skin, channel or accessor.
 */
#include "GltfClipFile.h"

#include "wad/ByteCursor.h"
#include "wad/NumberText.h"
#include "wad/PellomarError.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>

namespace {

// ---- Files beside a .gltf: only regular files of its own folder, bounded.

struct BesideFiles {
    // Must come from WholeFolder: InFolder compares it by ==, which holds only between paths
    // brought to the same absolute, normalised form.
    std::filesystem::path Folder;
    // The largest size in bytes of a single file, compared before its buffer is allocated.
    std::uint64_t Limit = 0;
};

// Goes through u8string because a path made from a plain std::string is read in the platform's
// narrow encoding, which on Windows need not be UTF-8.
std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// The folder of a path, whole: "." and "" are the current folder.
std::filesystem::path WholeFolder(const std::filesystem::path& folder) {
    std::error_code error;
    // If the current folder cannot be found, the path is normalised as given instead of throwing.
    const std::filesystem::path whole = std::filesystem::absolute(folder.empty() ? "." : folder, error);
    return (error ? folder : whole).lexically_normal();
}

bool InFolder(const std::string& file, const BesideFiles& beside) {
    std::error_code error;
    const std::filesystem::path path = PathOf(file);
    // Normalising resolves "..", so "../x.bin" and "sub/x.bin" both give another folder and are
    // refused, while "sub/../x.bin" is accepted. With the error code passed, a file that cannot be
    // queried counts as absent instead of throwing.
    return WholeFolder(path.parent_path()) == beside.Folder && std::filesystem::is_regular_file(path, error);
}

bool BesideFileExists(const std::string& file, void* user) { return InFolder(file, *static_cast<BesideFiles*>(user)); }

// Hands the name back unexpanded, so that the path InFolder checks is the one ReadBesideFile
// opens.
std::string BesideFilePath(const std::string& path, void*) { return path; }

bool ReadBesideFile(std::vector<unsigned char>* out, std::string* error, const std::string& file, void* user) {
    const BesideFiles& beside = *static_cast<BesideFiles*>(user);
    if (!InFolder(file, beside)) {
        *error += "\"" + file + "\" is not a file in the folder of the glTF file\n";
        return false;
    }
    std::error_code code;
    const std::uintmax_t size = std::filesystem::file_size(PathOf(file), code);
    if (code || size > beside.Limit) {
        *error += "\"" + file + "\" is larger than the work budget allows\n";
        return false;
    }
    std::ifstream in(PathOf(file), std::ios::binary);
    out->resize(std::size_t(size));
    // Fails also when fewer than `size` bytes arrive, as when the file shrank after its size was
    // taken, so a partly filled buffer is never reported as read.
    if (!in.read(reinterpret_cast<char*>(out->data()), std::streamsize(size))) {
        *error += "cannot read \"" + file + "\"\n";
        return false;
    }
    return true;
}

bool NoWrite(std::string* error, const std::string&, const std::vector<unsigned char>&, void*) {
    *error += "the import writes no files\n";
    return false;
}

// The import reads no images: their bytes are left undecoded.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    // True means success to tinygltf; false would make it refuse the whole file over an image.
    return true;
}

// "0.5", "1.25": a number of a message, three decimals at most.
std::string Decimal(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", v);
    std::string out = text;
    while (out.back() == '0') out.pop_back();
    // "1.250" has become "1.25" by now, and "100.000" has become "100.": the loop stops at the
    // point, so zeros before it stay, and here the bare point goes.
    if (out.back() == '.') out.pop_back();
    return out;
}

// tinygltf's messages end each line with '\n'; one line reads better.
std::string OneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    for (char& c : text)
        if (c == '\n') c = ';';
    return text;
}

// ---- Accessors as doubles, every byte they read checked against its buffer.

std::size_t ComponentsOf(int type) {
    switch (type) {
    case TINYGLTF_TYPE_SCALAR: return 1;
    case TINYGLTF_TYPE_VEC3: return 3;
    case TINYGLTF_TYPE_VEC4: return 4;
    case TINYGLTF_TYPE_MAT4: return 16;
    // No caller asks for 0 components, so the types not listed, such as VEC2, fail the type check
    // in ReadFloats.
    default: return 0;
    }
}

const char* TypeName(std::size_t components) {
    switch (components) {
    case 1: return "SCALAR";
    case 3: return "VEC3";
    case 4: return "VEC4";
    default: return "MAT4";
    }
}

// How many numbers the accessors may still give: samplers and skins may share
// an accessor, so a file could name one large accessor many times; every
// number read counts, against a few times what the buffers hold.
struct ReadAllowance {
    std::uint64_t Left = 0;
    static ReadAllowance Of(const tinygltf::Model& model) {
        std::uint64_t bytes = 0;
        for (const tinygltf::Buffer& buffer : model.buffers) bytes += buffer.data.size();
        // Four reads of each float the buffers could hold, plus 1,048,576 so that small files may
        // share accessors freely: 400 bytes of buffers allow 400 + 1,048,576 numbers.
        return {4 * (bytes / 4) + (std::uint64_t{1} << 20)};
    }
};

// Checks run from the outside in: accessor, then view within buffer, then elements within view,
// then the allowance. Each relies on the ones before it, so keep the order. The result is flat,
// element after element, `components` numbers for each.
std::vector<double> ReadFloats(const tinygltf::Model& model, int index, std::size_t components, const std::string& what,
                               ReadAllowance& allowance) {
    const std::string name = what + " (accessor " + Num(std::int64_t(index)) + ")";
    if (index < 0 || std::size_t(index) >= model.accessors.size())
        throw PellomarError(what + " names accessor " + Num(std::int64_t(index)) + ", but the file has " +
                            Num(std::int64_t(model.accessors.size())));
    const tinygltf::Accessor& accessor = model.accessors[std::size_t(index)];
    if (ComponentsOf(accessor.type) != components)
        throw PellomarError(name + " is not of type " + TypeName(components));
    if (accessor.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT)
        throw PellomarError(name + " has component type " + Num(std::int64_t(accessor.componentType)) +
                            "; only floats (5126) are read");
    if (accessor.sparse.isSparse) throw PellomarError(name + " is sparse; only plain accessors are read");
    if (accessor.count == 0) throw PellomarError(name + " has no elements");
    const std::uint64_t element = 4 * components;
    if (accessor.bufferView < 0 || std::size_t(accessor.bufferView) >= model.bufferViews.size())
        throw PellomarError(name + " has no buffer view in the file");
    const tinygltf::BufferView& view = model.bufferViews[std::size_t(accessor.bufferView)];
    if (view.buffer < 0 || std::size_t(view.buffer) >= model.buffers.size())
        throw PellomarError(name + ": its buffer view names no buffer of the file");
    const std::vector<unsigned char>& buffer = model.buffers[std::size_t(view.buffer)].data;
    // Compares the length with what is left after the offset, since the sum of offset and length
    // could overflow and pass. The first test keeps the subtraction from wrapping below zero.
    if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset)
        throw PellomarError(name + ": its buffer view, " + Num(std::uint64_t(view.byteLength)) + " bytes from byte " +
                            Num(std::uint64_t(view.byteOffset)) + ", runs past its buffer of " +
                            Num(std::uint64_t(buffer.size())) + " bytes");
    // A stride of 0 stands for tightly packed elements. A larger one skips data interleaved with
    // them: VEC3 elements of 12 bytes at stride 16 leave 4 bytes between two.
    const std::uint64_t stride = view.byteStride == 0 ? element : view.byteStride;
    if (stride < element) throw PellomarError(name + ": its byte stride is shorter than an element");
    const std::span<const std::uint8_t> bytes(buffer.data() + view.byteOffset, view.byteLength);
    // The last element must end inside the view: checked before anything is allocated.
    const std::uint64_t count = accessor.count;
    // The division bounds count - 1 first, so that the product in the last test cannot overflow.
    // That test is still needed: with a view of 40 bytes, 12-byte elements, stride 16 and count 3,
    // 2 > 40 / 16 is false, but 2 x 16 + 12 = 44 exceeds 40.
    if (accessor.byteOffset > bytes.size() || (count - 1) > (bytes.size() - accessor.byteOffset) / stride ||
        (count - 1) * stride + element > bytes.size() - accessor.byteOffset)
        throw PellomarError(name + ": its " + Num(count) + " elements run past the end of its buffer view");
    if (count * components > allowance.Left)
        throw PellomarError(name + ": its accessors are read for more numbers than the file holds many times over; "
                                   "an accessor is named by too many samplers or skins");
    // Taken off before the numbers are read and never given back. The product cannot overflow, as
    // the elements were just shown to fit in the view.
    allowance.Left -= count * components;
    std::vector<double> out;
    out.reserve(std::size_t(count * components));
    for (std::uint64_t i = 0; i < count; ++i) {
        ByteCursor cursor(bytes, accessor.byteOffset + i * stride);
        for (std::size_t c = 0; c < components; ++c) {
            const float value = std::bit_cast<float>(cursor.Read<std::uint32_t>([&](auto...) {
                return name + ": element " + Num(i) + " runs past its buffer view";
            }));
            // Later checks lean on this: NaN makes every ordering comparison false, so it would
            // slip through the tests for increasing key times and for unit quaternions in
            // ReadAnimation.
            if (!std::isfinite(value))
                throw PellomarError(name + ": element " + Num(i) + " is not a finite number");
            out.push_back(value);
        }
    }
    return out;
}

// ---- The node tree.

template <std::size_t N>
std::array<double, N> Fixed(const std::vector<double>& values, std::array<double, N> fallback, const std::string& what) {
    // tinygltf leaves the vector empty when the file does not give the property, so empty means
    // the default, not an error.
    if (values.empty()) return fallback;
    if (values.size() != N) throw PellomarError(what + " has " + Num(std::uint64_t(values.size())) + " numbers, not " + Num(std::uint64_t(N)));
    std::array<double, N> out;
    for (std::size_t i = 0; i < N; ++i) {
        if (!std::isfinite(values[i])) throw PellomarError(what + " holds a number that is not finite");
        out[i] = values[i];
    }
    return out;
}

double Length(const double* q) { return std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]); }

std::string NodeName(const tinygltf::Model& model, std::size_t n) {
    const std::string& name = model.nodes[n].name;
    return "node " + Num(std::uint64_t(n)) + (name.empty() ? "" : " (\"" + name + "\")");
}

std::vector<ClipNode> ReadNodes(const tinygltf::Model& model) {
    std::vector<ClipNode> nodes(model.nodes.size());
    for (std::size_t n = 0; n < model.nodes.size(); ++n) {
        const tinygltf::Node& source = model.nodes[n];
        ClipNode& node = nodes[n];
        const std::string who = NodeName(model, n);
        node.Name = source.name;
        node.Translation = Fixed<3>(source.translation, {0, 0, 0}, who + "'s translation");
        node.Rotation = Fixed<4>(source.rotation, {0, 0, 0, 1}, who + "'s rotation");
        node.Scale = Fixed<3>(source.scale, {1, 1, 1}, who + "'s scale");
        // Must precede TrsMatrix, which divides by this length: a zero quaternion would fill the
        // matrix with NaN. A node given by a matrix alone has the fallback rotation here and
        // passes.
        if (std::abs(Length(node.Rotation.data()) - 1) > kUnitQuaternionTolerance)
            throw PellomarError(who + "'s rotation is not a unit quaternion");
        // A matrix in the file takes precedence for Rest. The empty fallback of Fixed is not
        // reached, because the matrix is known to have numbers here.
        node.Rest = source.matrix.empty() ? TrsMatrix(node.Translation, node.Rotation, node.Scale)
                                          : Fixed<16>(source.matrix, {}, who + "'s matrix");
    }
    for (std::size_t n = 0; n < model.nodes.size(); ++n)
        for (const int child : model.nodes[n].children) {
            if (child < 0 || std::size_t(child) >= nodes.size())
                throw PellomarError(NodeName(model, n) + " has child " + Num(std::int64_t(child)) + ", but the file has " +
                                    Num(std::uint64_t(nodes.size())) + " nodes");
            // Also catches a child listed twice by the same node, since the first listing has
            // already set its Parent. With one parent at most, the walk below has a single way up
            // from each node.
            if (nodes[std::size_t(child)].Parent >= 0 || std::size_t(child) == n)
                throw PellomarError(NodeName(model, std::size_t(child)) + " has more than one parent");
            nodes[std::size_t(child)].Parent = std::int32_t(n);
        }
    // Each node's depth, every node visited once: a walk up stops at a node
    // whose depth is known; one parent each does not rule out a loop, which
    // is a walk that meets itself.
    constexpr std::int64_t kUnknown = -1, kOnTheWay = -2;
    for (ClipNode& node : nodes) node.Depth = kUnknown;
    std::vector<std::size_t> path;
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        path.clear();
        std::int64_t above = -1; // the depth of the node the walk stopped above
        for (std::int64_t p = std::int64_t(n); p >= 0;) {
            ClipNode& node = nodes[std::size_t(p)];
            // The mark can only stem from the present walk: a walk that ends without throwing
            // replaces its marks with depths before the next one starts.
            if (node.Depth == kOnTheWay) throw PellomarError(NodeName(model, std::size_t(p)) + " is its own ancestor");
            if (node.Depth != kUnknown) {
                above = node.Depth;
                break;
            }
            node.Depth = kOnTheWay;
            path.push_back(std::size_t(p));
            p = node.Parent;
        }
        // The path runs from the bottom up, so it is numbered in reverse, top node first. If node
        // 0 hangs below 1 and 1 below 2, the walk from 0 gives path 0, 1, 2 and depths 2, 1, 0.
        // The walk from 1 then stops at once with an empty path and changes nothing.
        for (auto it = path.rbegin(); it != path.rend(); ++it) nodes[*it].Depth = ++above;
    }
    return nodes;
}

// Needs the nodes from ReadNodes already in place, since the matrices are stored on the joints'
// nodes and not kept per skin.
void ReadSkins(const tinygltf::Model& model, std::vector<ClipNode>& nodes, ReadAllowance& allowance) {
    for (std::size_t s = 0; s < model.skins.size(); ++s) {
        const tinygltf::Skin& skin = model.skins[s];
        const std::string who = "skin " + Num(std::uint64_t(s));
        std::vector<double> matrices;
        if (skin.inverseBindMatrices >= 0) {
            matrices = ReadFloats(model, skin.inverseBindMatrices, 16, who + "'s inverse bind matrices", allowance);
            // More matrices than joints are accepted and the surplus ignored; fewer would make the
            // copy below read past the end.
            if (matrices.size() / 16 < skin.joints.size())
                throw PellomarError(who + " has " + Num(std::uint64_t(skin.joints.size())) + " joints but " +
                                    Num(std::uint64_t(matrices.size() / 16)) + " inverse bind matrices");
        }
        for (std::size_t j = 0; j < skin.joints.size(); ++j) {
            const int joint = skin.joints[j];
            if (joint < 0 || std::size_t(joint) >= nodes.size())
                throw PellomarError(who + " names joint node " + Num(std::int64_t(joint)) + ", but the file has " +
                                    Num(std::uint64_t(nodes.size())) + " nodes");
            ClipNode& node = nodes[std::size_t(joint)];
            // A node that is a joint of several skins keeps the matrix of the first skin that
            // names it.
            if (node.InverseBind) continue;
            // The identity stands when the skin gives no matrices. Otherwise joint j takes the 16
            // numbers from 16 x j, so joint 2 takes 32 to 47.
            GltfMatrix m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            if (!matrices.empty()) std::copy_n(matrices.begin() + std::ptrdiff_t(16 * j), 16, m.begin());
            node.InverseBind = m;
        }
    }
}

// ---- Animations.

ClipPath PathOf(const std::string& path, bool& known) {
    known = true;
    if (path == "rotation") return ClipPath::Rotation;
    if (path == "translation") return ClipPath::Translation;
    if (path == "scale") return ClipPath::Scale;
    // The path returned with `known` false carries no meaning; ReadAnimation skips such a channel
    // before using it.
    known = false;
    return ClipPath::Rotation;
}

// Channels that are skipped are not checked further: their samplers go unread, cost no allowance
// and do not lengthen the clip.
ClipAnimation ReadAnimation(const tinygltf::Model& model, std::size_t a, ReadAllowance& allowance) {
    const tinygltf::Animation& source = model.animations[a];
    const std::string who = "animation " + Num(std::uint64_t(a)) + (source.name.empty() ? "" : " (\"" + source.name + "\")");
    ClipAnimation out;
    out.Name = source.name;
    for (std::size_t c = 0; c < source.channels.size(); ++c) {
        const tinygltf::AnimationChannel& channel = source.channels[c];
        const std::string where = who + ", channel " + Num(std::uint64_t(c));
        bool known = false;
        const ClipPath path = PathOf(channel.target_path, known);
        // Morph weights and channels without a node move nothing of a rig.
        if (!known || channel.target_node < 0) continue;
        if (std::size_t(channel.target_node) >= model.nodes.size())
            throw PellomarError(where + " targets node " + Num(std::int64_t(channel.target_node)) + ", but the file has " +
                                Num(std::uint64_t(model.nodes.size())) + " nodes");
        if (channel.sampler < 0 || std::size_t(channel.sampler) >= source.samplers.size())
            throw PellomarError(where + " names sampler " + Num(std::int64_t(channel.sampler)) + ", but the animation has " +
                                Num(std::uint64_t(source.samplers.size())));
        const tinygltf::AnimationSampler& sampler = source.samplers[std::size_t(channel.sampler)];
        ClipChannel clip;
        clip.Node = channel.target_node;
        clip.Path = path;
        // A sampler that names no interpolation arrives as LINEAR, which tinygltf fills in.
        if (sampler.interpolation == "LINEAR") clip.Interpolation = ClipInterpolation::Linear;
        else if (sampler.interpolation == "STEP") clip.Interpolation = ClipInterpolation::Step;
        else if (sampler.interpolation == "CUBICSPLINE") clip.Interpolation = ClipInterpolation::CubicSpline;
        else throw PellomarError(where + " has interpolation \"" + sampler.interpolation + "\"; LINEAR, STEP and CUBICSPLINE are read");
        clip.Times = ReadFloats(model, sampler.input, 1, where + "'s key times", allowance);
        // Times must increase strictly because SampleChannel finds its key by binary search and
        // divides by the span between two keys, which equal times would make 0. ReadFloats refuses
        // an empty accessor, so there is at least one key for it and for back() below.
        for (std::size_t k = 0; k < clip.Times.size(); ++k) {
            if (clip.Times[k] < 0) throw PellomarError(where + ": key " + Num(std::uint64_t(k)) + " lies before 0 s");
            if (k > 0 && clip.Times[k] <= clip.Times[k - 1])
                throw PellomarError(where + ": its key times do not increase at key " + Num(std::uint64_t(k)));
        }
        clip.Values = ReadFloats(model, sampler.output, clip.Components(), where + "'s values", allowance);
        // A cubic spline stores three entries a key: in-tangent, value, out-tangent. Five rotation
        // keys thus need 5 x 3 x 4 = 60 numbers, against 20 for the other kinds.
        const std::size_t per = clip.Interpolation == ClipInterpolation::CubicSpline ? 3 : 1;
        if (clip.Values.size() != clip.Times.size() * per * clip.Components())
            throw PellomarError(where + " has " + Num(std::uint64_t(clip.Times.size())) + " key times but " +
                                Num(std::uint64_t(clip.Values.size() / clip.Components())) + " values");
        if (path == ClipPath::Rotation)
            for (std::size_t k = 0; k < clip.Times.size(); ++k) {
                // Picks the value and passes over the tangents, which need not have unit length.
                // For key 2 of a cubic spline it starts at (2 x 3 + 1) x 4 = 28.
                const double* q = clip.Values.data() + (k * per + (per == 3 ? 1 : 0)) * 4;
                const double length = Length(q);
                if (std::abs(length - 1) > kUnitQuaternionTolerance)
                    throw PellomarError(where + ": the rotation at key " + Num(std::uint64_t(k)) + " (" +
                                        Decimal(clip.Times[k]) + " s) is not a unit quaternion (its length is " +
                                        Decimal(length) + ")");
            }
        // The clip lasts as long as its longest channel: with last keys at 1 s and 2.5 s, End is
        // 2.5.
        out.End = std::max(out.End, clip.Times.back());
        out.Channels.push_back(std::move(clip));
    }
    return out;
}

} // namespace

// Matrices are stored column by column, as glTF stores them: row r of column c is at c x 4 + r, so
// the y of a translation is at 13. The product applies b first and then a, so a parent's matrix
// belongs on the left of its child's.
GltfMatrix MatrixProduct(const GltfMatrix& a, const GltfMatrix& b) {
    GltfMatrix out{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += a[std::size_t(k * 4 + r)] * b[std::size_t(c * 4 + k)];
            out[std::size_t(c * 4 + r)] = s;
        }
    return out;
}

// Scales first, then rotates, then translates. The quaternion is normalised here, so a slight
// deviation in its length does not add scale, but it must not be zero.
GltfMatrix TrsMatrix(const std::array<double, 3>& t, const std::array<double, 4>& rotation, const std::array<double, 3>& s) {
    const double n = Length(rotation.data());
    const double x = rotation[0] / n, y = rotation[1] / n, z = rotation[2] / n, w = rotation[3] / n;
    const double r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                            {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                            {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
    GltfMatrix m{};
    // `r` is indexed by row and then column, the result by column. Multiplying a whole column by
    // its axis's scale is what puts the scale before the rotation.
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) m[std::size_t(c * 4 + row)] = r[row][c] * s[std::size_t(c)];
    m[12] = t[0], m[13] = t[1], m[14] = t[2], m[15] = 1;
    return m;
}

GltfClipFile ReadGltfClips(std::span<const std::uint8_t> bytes, const std::string& folder, std::uint64_t fileLimit) {
    return TranslateOutOfMemory([&] {
        // tinygltf takes the length as an unsigned int; without this check the casts below would
        // cut a longer one and parse only part of the file.
        if (bytes.size() > std::numeric_limits<unsigned int>::max())
            throw PellomarError("it is larger than a glTF reader takes (4 GiB)");
        tinygltf::TinyGLTF reader;
        reader.SetImageLoader(SkipImage, nullptr);
        // The callbacks hold a pointer to this object, so it must live until loading has finished.
        BesideFiles beside{WholeFolder(PathOf(folder)), fileLimit};
        // Has to be set before loading, or tinygltf would open the buffers' files with its own
        // functions, without the folder and size checks.
        reader.SetFsCallbacks({BesideFileExists, BesideFilePath, ReadBesideFile, NoWrite, &beside});
        tinygltf::Model model;
        std::string error, warning;
        // A binary glTF begins with these four bytes. Anything else, an input shorter than four
        // bytes included, is tried as JSON text.
        const bool binary = bytes.size() >= 4 && bytes[0] == 'g' && bytes[1] == 'l' && bytes[2] == 'T' && bytes[3] == 'F';
        const bool read =
            binary ? reader.LoadBinaryFromMemory(&model, &error, &warning, bytes.data(), unsigned(bytes.size()), folder)
                   : reader.LoadASCIIFromString(&model, &error, &warning, reinterpret_cast<const char*>(bytes.data()),
                                                unsigned(bytes.size()), folder);
        if (!read)
            throw PellomarError(std::string("it is not a glTF file that can be read") +
                                (binary ? " (.glb)" : " (.gltf)") + (error.empty() ? "" : ": " + OneLine(error)));
        GltfClipFile out;
        out.Nodes = ReadNodes(model);
        // One allowance for the whole file, passed by reference: what the skins use is no longer
        // there for the animations, and an accessor shared between them counts at each reading.
        ReadAllowance allowance = ReadAllowance::Of(model);
        ReadSkins(model, out.Nodes, allowance);
        for (std::size_t a = 0; a < model.animations.size(); ++a) out.Animations.push_back(ReadAnimation(model, a, allowance));
        return out;
    });
}
