// The glTF reader the import uses (tinygltf, compiled from its header) reads
// both encodings of the export: the same node tree, meshes and animations.
#include "GltfTestSupport.h"

#include "support/SharedWads.h"

#include <gtest/gtest.h>

#include <tiny_gltf.h>

#include <string>

namespace {

// A failed read is recorded as a test failure and the model is still returned, so callers must
// check sizes before they index into it.
tinygltf::Model ReadWithTinyGltf(const std::vector<std::uint8_t>& bytes, GltfFormat format) {
    tinygltf::TinyGLTF reader;
    // Images are not decoded (the reader is built without codecs): skipped.
    reader.SetImageLoader([](tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*,
                             int, void*) { return true; },
                          nullptr);
    tinygltf::Model model;
    std::string error, warning;
    // Both loaders take an explicit length, so the bytes need no terminating zero. The JSON form
    // gets an empty base directory.
    const bool read = format == GltfFormat::Binary
                          ? reader.LoadBinaryFromMemory(&model, &error, &warning, bytes.data(),
                                                        unsigned(bytes.size()))
                          : reader.LoadASCIIFromString(&model, &error, &warning,
                                                       reinterpret_cast<const char*>(bytes.data()),
                                                       unsigned(bytes.size()), "");
    EXPECT_TRUE(read) << error;
    // Warnings count as failures too: the export should give the reader nothing to remark on.
    EXPECT_EQ(warning, "");
    return model;
}

TEST(TinyGltfReader, ReadsTheExportsNodesMeshesAndAnimationsInBothEncodings) {
    const TWad wad = Repaired(LoadedWad(DemoWadPath()));
    ASSERT_FALSE(wad.Movables.empty());
    PageImages pages(wad);
    for (const GltfFormat format : {GltfFormat::Binary, GltfFormat::Json}) {
        ExportOptions options;
        options.Format = format;
        const ExportedFile file = ExportObject(wad, {ObjectKind::Movable, 0}, options, pages);
        // The expected values come from the same bytes through the tests' own parser, so the two
        // readers are compared on one file.
        const GltfReadBack json = GltfReadBack::Parse(file.Bytes);
        const tinygltf::Model model = ReadWithTinyGltf(file.Bytes, format);
        // Fatal on a mismatch, because the loop below indexes both node lists with n.
        ASSERT_EQ(model.nodes.size(), json.Json["nodes"].size());
        for (std::size_t n = 0; n < model.nodes.size(); ++n)
            EXPECT_EQ(model.nodes[n].name, json.Json["nodes"][n].value("name", ""));
        EXPECT_EQ(model.meshes.size(), json.Json["meshes"].size());
        // The key may be absent when nothing is animated, which must match an empty list in the
        // model.
        EXPECT_EQ(model.animations.size(), json.Json.value("animations", nlohmann::json::array()).size());
        // Shows that the buffer's bytes were found in either encoding, not just its description.
        for (const tinygltf::Buffer& buffer : model.buffers) EXPECT_FALSE(buffer.data.empty());
    }
}

} // namespace
