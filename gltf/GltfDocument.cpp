/*
 * Builds a glTF document's binary buffer and encodes the whole document as file bytes, either as
 * JSON text with embedded data URIs or as the binary container. The Add functions append to one
 * shared buffer and return indices, which the caller stores in meshes, skins and animations before
 * encoding. Encoding then walks the document once through a small JSON writer that places its own
 * commas. For the binary form the image offsets are settled before the JSON is written, because
 * the JSON has to state them, and the bytes are afterwards laid out at those same offsets.
 */
#include "GltfDocument.h"

#include "wad/PellomarError.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

// glTF's binary data is little-endian; the buffer takes the host's floats and
// integers as they are.
static_assert(std::endian::native == std::endian::little);

namespace {

// glTF holds 32-bit floats: a value past their range is refused rather than written as inf.
void RequireFinite(float v) {
    // JSON has no number for nan or inf, so Float checks here before printing; AddFloats checks
    // too, since its values go into the buffer as raw bytes.
    if (!std::isfinite(v))
        throw PellomarError(std::string("a coordinate of the file would be ") + (std::isnan(v) ? "nan" : "inf") +
                            " at this scale: glTF stores 32-bit floats, and a smaller scale keeps every coordinate finite");
}

constexpr std::uint32_t kGlbMagic = 0x46546C67; // "glTF"
constexpr std::uint32_t kGlbVersion = 2;
constexpr std::uint32_t kChunkJson = 0x4E4F534A;
constexpr std::uint32_t kChunkBin = 0x004E4942;
// The file header is three 32-bit words (magic, version, total length), a chunk header two
// (length, type).
constexpr std::uint64_t kGlbHeaderBytes = 12, kChunkHeaderBytes = 8;

// Rounds up to a multiple of 4 by adding 3 and clearing the two low bits: 5 gives 8, while 0 and 8
// stay as they are.
std::uint64_t Padded4(std::uint64_t n) { return (n + 3) & ~std::uint64_t{3}; }

// Only grows the end, so the offsets of views recorded earlier stay valid.
void PadTo4(std::vector<std::uint8_t>& bytes, std::uint8_t fill) {
    bytes.resize(std::size_t(Padded4(bytes.size())), fill);
}

// Appends to `out`. The reserve counts four digits for each started group of three bytes: 4 bytes
// need (4 + 2) / 3 * 4 = 8.
void Base64(std::string& out, std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    out.reserve(out.size() + (bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes make one 24-bit number, cut into four 6-bit digits from the top: 4D 61 6E
        // becomes "TWFu".
        const std::uint32_t v = std::uint32_t(bytes[i]) << 16 | std::uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += kDigits[(v >> 6) & 63];
        out += kDigits[v & 63];
    }
    // One byte left over gives two digits and "==", two give three digits and "=": a lone 4D
    // becomes "TQ==". The second byte is read only when it exists.
    if (const std::size_t left = bytes.size() - i; left > 0) {
        const std::uint32_t v = std::uint32_t(bytes[i]) << 16 | (left == 2 ? std::uint32_t(bytes[i + 1]) << 8 : 0);
        out += kDigits[v >> 18];
        out += kDigits[(v >> 12) & 63];
        out += left == 2 ? kDigits[(v >> 6) & 63] : '=';
        out += '=';
    }
}

// The JSON text of the document. Names are the export's own printable ASCII
// without quotes or backslashes, so they need no escaping (asserted).
class JsonText {
public:
    // Returned by reference so that DocumentJson can move the finished text out without copying
    // it; the writer is not used after that.
    std::string& Text() { return text_; }

    // Sets fresh_ again after the colon, so that the value that follows gets no comma.
    JsonText& Key(std::string_view name) {
        Comma();
        text_ += '"';
        text_ += name;
        text_ += "\":";
        fresh_ = true;
        return *this;
    }
    // A bracket starts a value itself, so it may need a comma before it, but the first item inside
    // it does not.
    JsonText& Open(char bracket) {
        Comma();
        text_ += bracket;
        fresh_ = true;
        return *this;
    }
    // Clearing fresh_ matters for an empty array or object: after "[]" the next item still needs
    // its comma.
    JsonText& Close(char bracket) {
        text_ += bracket;
        fresh_ = false;
        return *this;
    }
    JsonText& String(std::string_view s) {
        Comma();
        for ([[maybe_unused]] char c : s) assert(c >= 0x20 && c < 0x7F && c != '"' && c != '\\');
        text_ += '"';
        text_ += s;
        text_ += '"';
        return *this;
    }
    JsonText& Int(std::int64_t v) {
        Comma();
        text_ += std::to_string(v);
        return *this;
    }
    // The shortest text that reads back as the same float.
    JsonText& Float(float v) {
        RequireFinite(v);
        Comma();
        // The shortest text of a float is well under 32 characters, so the conversion cannot run
        // out of room. It also ignores the locale, so the decimal separator is a point, as JSON
        // requires.
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
        text_.append(buffer, result.ptr);
        return *this;
    }
    // A string value holding `bytes` as a data URI of type `mime`.
    JsonText& DataUri(std::string_view mime, std::span<const std::uint8_t> bytes) {
        // Encodes straight into the text, which spares a temporary string as large as the data.
        Comma();
        text_ += "\"data:";
        text_ += mime;
        text_ += ";base64,";
        Base64(text_, bytes);
        text_ += '"';
        return *this;
    }
    JsonText& Bool(bool v) {
        Comma();
        text_ += v ? "true" : "false";
        return *this;
    }
    // `each` must write exactly one value per item, since the commas come from those writes. An
    // empty range gives "[]", so callers leave out the key where glTF forbids an empty array.
    template <class Range, class Each>
    JsonText& Array(const Range& range, Each each) {
        Open('[');
        for (const auto& item : range) each(item);
        return Close(']');
    }

private:
    // Runs before every key and value. In {"a":1,"b":2} the only comma comes before "b", because
    // fresh_ is set after the opening brace and after each key.
    void Comma() {
        if (!fresh_) text_ += ',';
        fresh_ = false;
    }
    std::string text_;
    // True when the next token follows an opening bracket, a key or nothing at all.
    bool fresh_ = true;
};

// A negative Indices or Material means the primitive has none, and the key is left out.
void WriteMeshes(JsonText& j, const GltfDocument& d) {
    j.Key("meshes").Array(d.Meshes, [&](const GltfMesh& mesh) {
        j.Open('{').Key("name").String(mesh.Name);
        j.Key("primitives").Array(mesh.Primitives, [&](const GltfPrimitive& p) {
            j.Open('{').Key("attributes").Open('{');
            for (const auto& [name, accessor] : p.Attributes) j.Key(name).Int(accessor);
            j.Close('}');
            if (p.Indices >= 0) j.Key("indices").Int(p.Indices);
            if (p.Material >= 0) j.Key("material").Int(p.Material);
            j.Key("mode").Int(p.Mode).Close('}');
        });
        j.Close('}');
    });
}

void WriteNodes(JsonText& j, const GltfDocument& d) {
    j.Key("nodes").Array(d.Nodes, [&](const GltfNode& node) {
        j.Open('{').Key("name").String(node.Name);
        if (node.Mesh >= 0) j.Key("mesh").Int(node.Mesh);
        if (node.Skin >= 0) j.Key("skin").Int(node.Skin);
        if (!node.Children.empty()) j.Key("children").Array(node.Children, [&](std::int32_t c) { j.Int(c); });
        // Zero is glTF's default translation and can be omitted. A nan compares unequal to zero,
        // so it still reaches Float and is refused.
        if (node.Translation != std::array<float, 3>{})
            j.Key("translation").Array(node.Translation, [&](float v) { j.Float(v); });
        j.Close('}');
    });
}

// The matrices and the skeleton root are written unconditionally, so each skin needs valid indices
// for both.
void WriteSkins(JsonText& j, const GltfDocument& d) {
    if (d.Skins.empty()) return;
    j.Key("skins").Array(d.Skins, [&](const GltfSkin& skin) {
        j.Open('{').Key("name").String(skin.Name);
        j.Key("inverseBindMatrices").Int(skin.InverseBindMatrices);
        j.Key("skeleton").Int(skin.Skeleton);
        j.Key("joints").Array(skin.Joints, [&](std::int32_t n) { j.Int(n); });
        j.Close('}');
    });
}

// Also writes the samplers and textures that the materials refer to; without materials none of the
// three arrays appears.
void WriteMaterials(JsonText& j, const GltfDocument& d) {
    if (d.Materials.empty()) return;
    j.Key("materials").Array(d.Materials, [&](const GltfMaterial& m) {
        j.Open('{').Key("name").String(m.Name).Key("pbrMetallicRoughness").Open('{');
        // Texture i is written below with image i as its source, so this index is an image index
        // as well.
        if (m.Texture >= 0) j.Key("baseColorTexture").Open('{').Key("index").Int(m.Texture).Close('}');
        if (m.BaseColour != std::array<float, 4>{1, 1, 1, 1})
            j.Key("baseColorFactor").Array(m.BaseColour, [&](float v) { j.Float(v); });
        // Painted surfaces: no metal, fully rough, so a viewer shows the texels as they are.
        j.Key("metallicFactor").Int(0).Key("roughnessFactor").Int(1).Close('}');
        // No cutoff is written for MASK, so glTF's default of 0.5 applies.
        j.Key("alphaMode").String(m.Blend ? "BLEND" : "MASK");
        j.Close('}');
    });
    if (d.Images.empty()) return;
    j.Key("samplers").Open('[').Open('{');
    j.Key("magFilter").Int(9728).Key("minFilter").Int(9728); // nearest: texels stay sharp
    j.Key("wrapS").Int(33071).Key("wrapT").Int(33071);       // clamp to edge
    j.Close('}').Close(']');
    // One texture per image in the same order, all sharing sampler 0.
    j.Key("textures").Open('[');
    for (std::size_t i = 0; i < d.Images.size(); ++i)
        j.Open('{').Key("sampler").Int(0).Key("source").Int(std::int64_t(i)).Close('}');
    j.Close(']');
}

void WriteAnimations(JsonText& j, const GltfDocument& d) {
    if (d.Animations.empty()) return;
    j.Key("animations").Array(d.Animations, [&](const GltfAnimation& a) {
        j.Open('{').Key("name").String(a.Name);
        // Each pair holds accessor indices, key times first and key values second. A channel's
        // Sampler counts within its own animation and has nothing to do with the texture samplers.
        j.Key("samplers").Array(a.Samplers, [&](const std::pair<std::int32_t, std::int32_t>& s) {
            j.Open('{').Key("input").Int(s.first).Key("output").Int(s.second);
            j.Key("interpolation").String("LINEAR").Close('}');
        });
        j.Key("channels").Array(a.Channels, [&](const GltfChannel& c) {
            j.Open('{').Key("sampler").Int(c.Sampler);
            j.Key("target").Open('{').Key("node").Int(c.Node).Key("path").String(c.Path).Close('}');
            j.Close('}');
        });
        j.Close('}');
    });
}

// The JSON; `imageViews` are the views of the images in a .glb (empty for a .gltf).
std::string DocumentJson(const GltfDocument& d, std::uint64_t bufferBytes, const std::vector<GltfBufferView>& imageViews,
                         GltfFormat format) {
    JsonText j;
    j.Open('{');
    j.Key("asset").Open('{').Key("version").String("2.0").Key("generator").String("Pellomar").Close('}');
    j.Key("scene").Int(0);
    j.Key("scenes").Open('[').Open('{');
    if (!d.SceneName.empty()) j.Key("name").String(d.SceneName);
    j.Key("nodes").Array(d.SceneNodes, [&](std::int32_t n) { j.Int(n); });
    j.Close('}').Close(']');
    WriteNodes(j, d);
    if (!d.Meshes.empty()) WriteMeshes(j, d);
    WriteSkins(j, d);
    WriteMaterials(j, d);
    if (!d.Images.empty()) {
        j.Key("images").Open('[');
        for (std::size_t i = 0; i < d.Images.size(); ++i) {
            j.Open('{');
            if (format == GltfFormat::Binary) {
                // Image views are written after the document's own, so with 5 views image 2 is
                // view 7. This must match the order of the two bufferViews loops below.
                j.Key("bufferView").Int(std::int64_t(d.Views.size() + i)).Key("mimeType").String("image/png");
            } else {
                j.Key("uri").DataUri("image/png", d.Images[i]);
            }
            j.Close('}');
        }
        j.Close(']');
    }
    WriteAnimations(j, d);
    // glTF has no empty array and no empty buffer: a document without data (a
    // movable whose meshes have no vertex and that has no clip) has neither.
    if (bufferBytes == 0) {
        j.Close('}');
        return std::move(j.Text());
    }
    j.Key("accessors").Array(d.Accessors, [&](const GltfAccessor& a) {
        j.Open('{').Key("bufferView").Int(a.View).Key("componentType").Int(a.ComponentType);
        j.Key("count").Int(std::int64_t(a.Count)).Key("type").String(a.Type);
        // AddFloats fills Min and Max together, so testing one covers both.
        if (!a.Min.empty()) {
            j.Key("min").Array(a.Min, [&](float v) { j.Float(v); });
            j.Key("max").Array(a.Max, [&](float v) { j.Float(v); });
        }
        j.Close('}');
    });
    const auto writeView = [&](const GltfBufferView& v) {
        j.Open('{').Key("buffer").Int(0).Key("byteOffset").Int(std::int64_t(v.Offset));
        j.Key("byteLength").Int(std::int64_t(v.Length));
        // A target of 0 stands for none, as for the image views.
        if (v.Target) j.Key("target").Int(v.Target);
        j.Close('}');
    };
    j.Key("bufferViews").Open('[');
    for (const GltfBufferView& v : d.Views) writeView(v);
    for (const GltfBufferView& v : imageViews) writeView(v);
    j.Close(']');
    // In a .glb the buffer has no uri, which tells readers to use the binary chunk. The length is
    // the one before final padding; glTF allows the chunk to be up to 3 bytes longer.
    j.Key("buffers").Open('[').Open('{').Key("byteLength").Int(std::int64_t(bufferBytes));
    if (format == GltfFormat::Json) {
        j.Key("uri").DataUri("application/octet-stream", d.Buffer);
    }
    j.Close('}').Close(']');
    j.Close('}');
    return std::move(j.Text());
}

// Writes the low four bytes, lowest first: 0x0102 becomes 02 01 00 00. Lengths passed here must
// therefore fit in 32 bits.
void PutLittle32(std::vector<std::uint8_t>& out, std::uint64_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

} // namespace

// Copies `bytes` to the buffer's end and returns the new view's index. Padding comes first so that
// the view starts on a multiple of 4, as floats and 32-bit indices need: after 6 bytes the next
// view starts at 8. `bytes` must not point into Buffer, which may reallocate.
std::int32_t GltfDocument::AddView(std::span<const std::uint8_t> bytes, std::int32_t target) {
    assert(!bytes.empty()); // glTF has no empty view
    PadTo4(Buffer, 0);
    Views.push_back({Buffer.size(), bytes.size(), target});
    Buffer.insert(Buffer.end(), bytes.begin(), bytes.end());
    return std::int32_t(Views.size() - 1);
}

std::int32_t GltfDocument::AddFloats(std::span<const float> values, const char* type, std::int32_t target,
                                     bool withBounds) {
    const std::string_view name = type;
    // The digit of "VEC3" gives the width 3. MAT4 has to be tested before that, as its digit would
    // give 4 instead of 16.
    const std::size_t width = name == "SCALAR" ? 1 : name == "MAT4" ? 16 : std::size_t(type[3] - '0');
    assert(values.size() % width == 0);
    // Checked before anything is appended, so a throw leaves the document unchanged.
    for (const float v : values) RequireFinite(v);
    GltfAccessor accessor;
    accessor.View = AddView({reinterpret_cast<const std::uint8_t*>(values.data()), values.size_bytes()}, target);
    accessor.Count = values.size() / width;
    accessor.Type = type;
    // Bounds are kept per component, i % width choosing which: the VEC3 values 1,2,3 and 0,5,1
    // give Min 0,2,1 and Max 1,5,3. glTF requires them for vertex positions and animation key
    // times.
    if (withBounds && !values.empty()) {
        accessor.Min.assign(values.begin(), values.begin() + std::ptrdiff_t(width));
        accessor.Max = accessor.Min;
        for (std::size_t i = 0; i < values.size(); ++i) {
            accessor.Min[i % width] = std::min(accessor.Min[i % width], values[i]);
            accessor.Max[i % width] = std::max(accessor.Max[i % width], values[i]);
        }
    }
    Accessors.push_back(std::move(accessor));
    return std::int32_t(Accessors.size() - 1);
}

std::int32_t GltfDocument::AddIndices(std::span<const std::uint32_t> indices, std::uint32_t vertexCount) {
    assert(std::all_of(indices.begin(), indices.end(), [&](std::uint32_t i) { return i < vertexCount; }));
    GltfAccessor accessor;
    accessor.Count = indices.size();
    // With 65535 vertices the highest index is 65534, which still avoids the reserved value; one
    // vertex more switches to 32 bits.
    if (vertexCount <= 0xFFFF) {
        // Short indices halve the view; 65535 itself is reserved for restarts.
        std::vector<std::uint16_t> shorts(indices.begin(), indices.end());
        // AddView copies the bytes, so the local vector may go away afterwards.
        accessor.View = AddView({reinterpret_cast<const std::uint8_t*>(shorts.data()), shorts.size() * 2},
                                kGltfElementArrayBuffer);
        accessor.ComponentType = kGltfUnsignedShort;
    } else {
        accessor.View = AddView({reinterpret_cast<const std::uint8_t*>(indices.data()), indices.size_bytes()},
                                kGltfElementArrayBuffer);
        accessor.ComponentType = kGltfUnsignedInt;
    }
    Accessors.push_back(std::move(accessor));
    return std::int32_t(Accessors.size() - 1);
}

// Takes four joint indices per vertex. A single index above 255 makes the whole accessor 16-bit,
// since an accessor has one component type; either way a vertex takes a multiple of 4 bytes, 4 or
// 8.
std::int32_t GltfDocument::AddJoints(std::span<const std::uint16_t> joints) {
    assert(joints.size() % 4 == 0);
    GltfAccessor accessor;
    accessor.Count = joints.size() / 4;
    accessor.Type = "VEC4";
    if (std::all_of(joints.begin(), joints.end(), [](std::uint16_t j) { return j <= 0xFF; })) {
        const std::vector<std::uint8_t> bytes(joints.begin(), joints.end());
        accessor.View = AddView(bytes, kGltfArrayBuffer);
        accessor.ComponentType = kGltfUnsignedByte;
    } else {
        accessor.View = AddView({reinterpret_cast<const std::uint8_t*>(joints.data()), joints.size_bytes()},
                                kGltfArrayBuffer);
        accessor.ComponentType = kGltfUnsignedShort;
    }
    Accessors.push_back(std::move(accessor));
    return std::int32_t(Accessors.size() - 1);
}

std::vector<std::uint8_t> EncodeGltf(const GltfDocument& d, GltfFormat format) {
    if (format == GltfFormat::Json) {
        const std::string json = DocumentJson(d, d.Buffer.size(), {}, format);
        return {json.begin(), json.end()};
    }
    // The images follow the document's own data in the one binary chunk.
    std::uint64_t binBytes = d.Buffer.size();
    std::vector<GltfBufferView> imageViews;
    // Only offsets are computed here. With a 10-byte buffer and images of 5 and 7 bytes, the
    // images start at 12 and 20, the data ends at 27 and the chunk is padded to 28.
    for (const std::span<const std::uint8_t> image : d.Images) {
        binBytes = Padded4(binBytes);
        imageViews.push_back({binBytes, image.size(), 0});
        binBytes += image.size();
    }
    std::string json = DocumentJson(d, binBytes, imageViews, format);
    // Chunks must end on a multiple of 4, and spaces after the last brace are still valid JSON.
    // The padding counts in the chunk length.
    json.resize(std::size_t(Padded4(json.size())), ' ');
    const std::uint64_t binChunk = Padded4(binBytes);
    // Without data the file has no binary chunk.
    const std::uint64_t binChunkBytes = binChunk > 0 ? kChunkHeaderBytes + binChunk : 0;
    std::vector<std::uint8_t> out;
    out.reserve(std::size_t(kGlbHeaderBytes + kChunkHeaderBytes + json.size() + binChunkBytes));
    PutLittle32(out, kGlbMagic);
    PutLittle32(out, kGlbVersion);
    // The total covers the file header and both chunk headers, whereas each chunk's own length
    // leaves its 8-byte header out.
    PutLittle32(out, kGlbHeaderBytes + kChunkHeaderBytes + json.size() + binChunkBytes);
    PutLittle32(out, json.size());
    PutLittle32(out, kChunkJson);
    out.insert(out.end(), json.begin(), json.end());
    if (binChunkBytes == 0) return out;
    PutLittle32(out, binChunk);
    PutLittle32(out, kChunkBin);
    // View offsets count from the start of the chunk's data, not of the file.
    const std::size_t binStart = out.size();
    out.insert(out.end(), d.Buffer.begin(), d.Buffer.end());
    for (std::size_t i = 0; i < d.Images.size(); ++i) {
        // Fills the gap up to the planned offset with zeros. Offsets never lie before the end of
        // the previous data, so this cannot cut anything off.
        out.resize(binStart + std::size_t(imageViews[i].Offset), 0);
        out.insert(out.end(), d.Images[i].begin(), d.Images[i].end());
    }
    // Brings the data to exactly the length already written in the chunk header.
    out.resize(binStart + std::size_t(binChunk), 0);
    return out;
}

// Estimates the file size from byte counts alone, without encoding anything; `jsonBytes` has to
// cover the JSON text apart from the embedded data.
std::uint64_t GltfFileBytesBound(std::uint64_t bufferBytes, std::uint64_t imageBytes, std::uint64_t jsonBytes,
                                 GltfFormat format) {
    const std::uint64_t data = bufferBytes + imageBytes + 4 * 1024; // paddings
    // Base64 turns three bytes into four characters: 300 buffer bytes and no images give data =
    // 4396, hence 5864 characters, plus 1024 and the JSON.
    if (format == GltfFormat::Json) return jsonBytes + (data + 2) / 3 * 4 + 1024;
    // The last 8 bytes cover the end padding of the two chunks, at most 3 bytes each.
    return kGlbHeaderBytes + 2 * kChunkHeaderBytes + jsonBytes + data + 8;
}
