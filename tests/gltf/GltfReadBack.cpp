/*
 * Turns the bytes of an exported file into a JSON document and one binary buffer, then serves
 * accessors and images out of that pair. Parse fills both members, and the readers index Json
 * first and copy from Buffer at the offset a buffer view gives, so they need a parsed object.
 * Format mismatches are reported through EXPECT, which lets reading go on, while a truncated
 * length, a wrong data URI or a bad base64 character throws.
 */
#include "GltfReadBack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace {

// Assembles the value byte by byte, so the result doesn't depend on the host's byte order or on
// the alignment of `at`.
std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at) {
    if (at + 4 > b.size()) throw std::runtime_error("the file ends inside a length");
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

std::vector<std::uint8_t> DataUri(const std::string& uri, const std::string& mime) {
    const std::string head = "data:" + mime + ";base64,";
    if (uri.rfind(head, 0) != 0) throw std::runtime_error("not a " + mime + " data URI");
    return DecodeBase64(uri.substr(head.size()));
}

} // namespace

// Characters outside the alphabet throw, line breaks included. The first '=' ends decoding, and a
// text without padding is accepted too.
std::vector<std::uint8_t> DecodeBase64(const std::string& text) {
    std::vector<std::uint8_t> out;
    std::uint32_t bits = 0;
    int have = 0;
    for (char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '+') v = 62;
        else if (c == '/') v = 63;
        else if (c == '=') break;
        else throw std::runtime_error("not base64");
        // Old bits shift out of the top harmlessly, because fewer than 8 are pending between
        // characters. For "TQ==", T is 19 and Q is 16: bits = 19 * 64 + 16 = 1232, have = 12, the
        // byte is 1232 >> 4 = 77, and the 4 bits left over are dropped at '='.
        bits = bits << 6 | std::uint32_t(v);
        have += 6;
        if (have >= 8) {
            have -= 8;
            out.push_back(std::uint8_t(bits >> have));
        }
    }
    return out;
}

GltfReadBack GltfReadBack::Parse(std::span<const std::uint8_t> file) {
    GltfReadBack r;
    // A .glb has a 12-byte header, then an 8-byte chunk header at 12, so its JSON text starts at
    // 20. Input without the magic, even an empty one, is parsed as JSON text.
    if (file.size() >= 4 && std::memcmp(file.data(), "glTF", 4) == 0) {
        EXPECT_EQ(Le32(file, 4), 2u);
        EXPECT_EQ(Le32(file, 8), file.size());
        const std::uint32_t jsonLength = Le32(file, 12);
        EXPECT_EQ(Le32(file, 16), 0x4E4F534Au);
        EXPECT_EQ(jsonLength % 4, 0u);
        r.Json = nlohmann::json::parse(file.begin() + 20, file.begin() + 20 + jsonLength);
        // The second chunk follows the JSON directly, which works without rounding because
        // jsonLength is expected to be a multiple of 4. A file that ends here throws in Le32.
        const std::size_t bin = 20 + jsonLength;
        const std::uint32_t binLength = Le32(file, bin);
        EXPECT_EQ(Le32(file, bin + 4), 0x004E4942u);
        EXPECT_EQ(bin + 8 + binLength, file.size());
        r.Buffer.assign(file.begin() + std::ptrdiff_t(bin + 8), file.end());
        EXPECT_FALSE(r.Json["buffers"][0].contains("uri"));
    } else {
        r.Json = nlohmann::json::parse(file.begin(), file.end());
        r.Buffer = DataUri(r.Json["buffers"][0]["uri"], "application/octet-stream");
    }
    // Less-or-equal rather than equal, because a .glb chunk may carry padding bytes after the
    // buffer's declared length.
    EXPECT_LE(r.Json["buffers"][0]["byteLength"].get<std::size_t>(), r.Buffer.size());
    return r;
}

std::vector<float> GltfReadBack::Floats(std::int64_t a) const {
    const auto& accessor = Json["accessors"][std::size_t(a)];
    const auto& view = Json["bufferViews"][accessor["bufferView"].get<std::size_t>()];
    EXPECT_EQ(accessor["componentType"], 5126);
    const std::string type = accessor["type"];
    // The digit of a vector type gives the width: "VEC3" has '3' at index 3, so 3 floats an
    // element. MAT4 is singled out because its index 3 holds '4', not 16.
    const std::size_t width = type == "SCALAR" ? 1 : type == "MAT4" ? 16 : std::size_t(type[3] - '0');
    std::vector<float> out(accessor["count"].get<std::size_t>() * width);
    const std::size_t offset = view["byteOffset"];
    EXPECT_LE(offset + out.size() * 4, offset + view["byteLength"].get<std::size_t>());
    // Copies from the start of the view as one packed run, so the accessor must begin at its
    // view's first byte and have no stride.
    std::memcpy(out.data(), Buffer.data() + offset, out.size() * 4);
    return out;
}

std::vector<std::uint32_t> GltfReadBack::Indices(std::int64_t a) const {
    const auto& accessor = Json["accessors"][std::size_t(a)];
    const auto& view = Json["bufferViews"][accessor["bufferView"].get<std::size_t>()];
    const std::string type = accessor["type"];
    const std::size_t width = type == "SCALAR" ? 1 : std::size_t(type[3] - '0');
    const std::size_t count = accessor["count"].get<std::size_t>() * width, offset = view["byteOffset"];
    std::vector<std::uint32_t> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (accessor["componentType"] == 5121) {
            out[i] = Buffer[offset + i];
        } else if (accessor["componentType"] == 5123) {
            std::uint16_t v;
            std::memcpy(&v, Buffer.data() + offset + 2 * i, 2);
            out[i] = v;
        } else {
            // Component types other than the two above are read as 32 bits. Narrower ones are
            // widened, so callers compare indices without caring how they were stored.
            std::memcpy(&out[i], Buffer.data() + offset + 4 * i, 4);
        }
    }
    return out;
}

std::vector<std::uint8_t> GltfReadBack::Image(std::int64_t i) const {
    const auto& image = Json["images"][std::size_t(i)];
    // The two forms store images differently: a data URI in the image itself, or a view into
    // Buffer.
    if (image.contains("uri")) return DataUri(image["uri"], "image/png");
    const auto& view = Json["bufferViews"][image["bufferView"].get<std::size_t>()];
    const std::size_t offset = view["byteOffset"], length = view["byteLength"];
    return {Buffer.begin() + std::ptrdiff_t(offset), Buffer.begin() + std::ptrdiff_t(offset + length)};
}
