// The import as both faces call it: a glTF clip into a small movable, the
// keyframes it stores, and hostile files that are refused by name with the
// output untouched.
#include "session/ImportAnimationOperation.h"

#include "gltf/GltfExport.h"
#include "gltf/PageImages.h"
#include "support/FileBytes.h"
#include "support/ScratchFolder.h"
#include "support/WadFixture.h"
#include "wad/Keyframes.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

// Each group of three bytes becomes four digits of six bits; a short last group is filled up with
// '='. The single byte 1 gives n = 0x010000, whose top digits are 0 and 16, so the text is "AQ==".
std::string Base64(const std::vector<std::uint8_t>& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Bytes past the end count as zero, and the size checks keep a short last group from
        // reading beyond the vector.
        const std::uint32_t n = (std::uint32_t(bytes[i]) << 16) | (i + 1 < bytes.size() ? std::uint32_t(bytes[i + 1]) << 8 : 0) |
                                (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[n & 63] : '=';
    }
    return out;
}

// A .gltf of nodes named `names` (the first the parent of the others) and, unless `times` is empty,
// one clip "Clip" turning node 0 through `rotations` (x, y, z, w each) at `times`.
// The clip's buffer: the times, then the rotations, as little-endian floats.
std::vector<std::uint8_t> ClipBytes(const std::vector<float>& times, const std::vector<float>& rotations) {
    std::vector<std::uint8_t> bytes;
    // The times come first because ClipGltf places the rotations' view right after them. Shifting
    // the float's bit pattern puts the low byte first on any host: 1.0f is 0x3F800000 and is
    // stored as 00 00 80 3F.
    for (const std::vector<float>* values : {&times, &rotations})
        for (const float f : *values)
            for (int b = 0; b < 4; ++b) bytes.push_back(std::uint8_t(std::bit_cast<std::uint32_t>(f) >> (8 * b)));
    return bytes;
}

// `bufferFile`: the buffer is that file (a .gltf's separate .bin), not a data URI.
std::string ClipGltf(const std::vector<std::string>& names, const std::vector<float>& times,
                     const std::vector<float>& rotations, const std::string& bufferFile = "") {
    std::string nodes, children;
    // Node numbers start at 0 and the parent is node 0, so three names give the list "1,2"; a
    // single name leaves it empty and no "children" key is written.
    for (std::size_t n = 1; n < names.size(); ++n) children += (n > 1 ? "," : "") + std::to_string(n);
    // `nodes` is still empty only while the first name is handled. That one test both drops the
    // leading comma and gives the children to node 0 alone.
    for (const std::string& name : names)
        nodes += std::string(nodes.empty() ? "" : ",") + "{\"name\":\"" + name + "\"" +
                 (nodes.empty() && !children.empty() ? ",\"children\":[" + children + "]" : "") + "}";
    std::string json = "{\"asset\":{\"version\":\"2.0\"},\"nodes\":[" + nodes + "]";
    // Without times no buffer, accessor or animation is written, which still leaves a well-formed
    // glTF file; the NoAnimation case relies on this.
    if (!times.empty()) {
        const std::vector<std::uint8_t> bytes = ClipBytes(times, rotations);
        // Byte lengths at four bytes a float. Two times and eight rotation numbers give t = 8 and
        // r = 32: the second view starts at byte 8, and its accessor counts 8 / 4 = 2 quaternions.
        const std::size_t t = 4 * times.size(), r = 4 * rotations.size();
        json += ",\"buffers\":[{\"byteLength\":" + std::to_string(t + r) + ",\"uri\":\"" +
                (bufferFile.empty() ? "data:application/octet-stream;base64," + Base64(bytes) : bufferFile) +
                "\"}],\"bufferViews\":[{\"buffer\":0,\"byteOffset\":0,\"byteLength\":" + std::to_string(t) +
                "},{\"buffer\":0,\"byteOffset\":" + std::to_string(t) + ",\"byteLength\":" + std::to_string(r) +
                "}],\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":" + std::to_string(times.size()) +
                ",\"type\":\"SCALAR\"},{\"bufferView\":1,\"componentType\":5126,\"count\":" + std::to_string(rotations.size() / 4) +
                ",\"type\":\"VEC4\"}],\"animations\":[{\"name\":\"Clip\",\"samplers\":[{\"input\":0,\"output\":1}],"
                "\"channels\":[{\"sampler\":0,\"target\":{\"node\":0,\"path\":\"rotation\"}}]}]";
    }
    return json + "}";
}

// Replaces whatever the file held. Binary mode keeps the bytes as given, and the stream closes on
// return, so a session or import that follows reads the whole content.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// One node for each of the three meshes of the fixture's movable. The number in the name has to be
// one of that movable's meshes, as the "Mesh 05" case shows.
const std::vector<std::string> kRig = {"Mesh 00", "Mesh 01", "Mesh 02"};

// A quarter turn about glTF's y over one second.
std::string QuarterTurnClip() {
    // A quaternion holds the sine and cosine of half the angle. For 90 degrees both are those of
    // 45 degrees, sqrt(0.5), so (0, h, 0, h) is the quarter turn and (0, 0, 0, 1) is no turn.
    const double h = std::sqrt(0.5);
    return ClipGltf(kRig, {0, 1}, {0, 0, 0, 1, 0, float(h), 0, float(h)});
}

// The paths of one test. Folder has to stay the first member, since members are initialised in the
// order declared and the paths are built from it. Only the WAD is written here; a test writes the
// clip, and the output if it wants an old one there.
struct Files {
    ScratchFolder Folder;
    std::string Wad = Folder / "one.wad";
    std::string Clip = Folder / "clip.gltf";
    std::string Out = Folder / "out.wad";
    Files() {
        const std::vector<std::uint8_t> bytes = WadFixture::SingleObject(3).Bytes();
        WriteFile(Wad, std::string(bytes.begin(), bytes.end()));
    }
};

TEST(ImportAnimation, StoresTheClipsKeyframesAtThirtyFramesASecondInTheGamesAngles) {
    Files files;
    WriteFile(files.Clip, QuarterTurnClip());
    const WadSession session(files.Wad);
    ImportAnimationRequest request;
    request.ClipFile = files.Clip;
    request.Animation = 0;
    request.Output = files.Out;
    const ImportAnimationResult result = ImportAnimation(session, request, OutputWriter());
    EXPECT_EQ(result.Animation, 0);
    // The output is opened as a new session, so the checks below see what was written to the file
    // and not what the import held in memory.
    const WadSession out(files.Out);
    const TWad& wad = out.Wad();
    const TWadAnimation& a = wad.Animations[0];
    EXPECT_EQ(a.FrameStart, 0);
    // One second at 30 frames a second ends on frame 30. With a keyframe on each frame and both
    // ends counted, that makes 31 keyframes.
    EXPECT_EQ(a.FrameEnd, 30);
    EXPECT_EQ(a.FrameRate, 1);
    EXPECT_EQ(a.FrameSize, 12); // three one-word entries
    ASSERT_EQ(StoredKeyframeCount(a), 31);
    // FrameOffset is in bytes and is halved to index 16-bit words, while FrameSize is already in
    // words. Nine words, the box and the offset, come before the angles, so mesh 0 of keyframe 30
    // lies 30 * 12 + 9 = 369 words past the start.
    const auto entry = [&](int k, int mesh) { return wad.Frames[std::size_t(a.FrameOffset / 2 + k * a.FrameSize + 9 + mesh)]; };
    // glTF's y is the WAD's -y (the half turn about z): a quarter turn is y = 3072/4096, halfway 3584.
    EXPECT_EQ(entry(0, 0), 0xC000);
    // The clip has no key at this time, so the value is interpolated between its two. 4096 is a
    // full circle: 45 degrees the negative way is 4096 - 512 = 3584, and 90 degrees is 4096 - 1024
    // = 3072.
    EXPECT_EQ(entry(15, 0), 0x8000 | 3584);
    EXPECT_EQ(entry(30, 0), 0x8000 | 3072);
    // The other meshes have no channel: they turn with their parent, no rotation of their own (a z of 0).
    EXPECT_EQ(entry(30, 1), 0xC000);
    EXPECT_EQ(entry(30, 2), 0xC000);
}

// Leaving request.Animation unset is what asks for a new animation; the test above sets it to 0
// and gets that one replaced.
TEST(ImportAnimation, ANewAnimationFollowsTheMovablesLastAndLoopsOnItself) {
    Files files;
    WriteFile(files.Clip, QuarterTurnClip());
    const WadSession session(files.Wad);
    ImportAnimationRequest request;
    request.ClipFile = files.Clip;
    request.FrameRate = 5;
    request.State = 9;
    request.Output = files.Out;
    const ImportAnimationResult result = ImportAnimation(session, request, OutputWriter());
    // Asserted, not just expected, because the lines below index the animation by this number.
    ASSERT_EQ(result.Animation, 1);
    const WadSession out(files.Out);
    const TWadAnimation& a = out.Wad().Animations[1];
    EXPECT_EQ(a.StateId, 9);
    EXPECT_EQ(a.FrameStart, 1);
    EXPECT_EQ(a.FrameEnd, 31);
    EXPECT_EQ(a.FrameRate, 5);
    // A keyframe every 5 frames over 30 frames, both ends counted: 30 / 5 + 1 = 7.
    EXPECT_EQ(StoredKeyframeCount(a), 7);
    // The loop goes back to this animation's own number and to its FrameStart, which is 1 here and
    // not 0.
    EXPECT_EQ(a.NextAnimation, 1);
    EXPECT_EQ(a.NextFrame, 1);
}

// Name also becomes part of the test's name, so it must be unique and hold only letters, digits
// and underscores. Bytes is a std::string so that binary content with zero bytes keeps its length.
// Says is the part of the message that tells this refusal from the others.
struct HostileCase {
    const char* Name;
    std::string Bytes;
    const char* Says;
};

// The first half of a real export, so it starts as a good file does and then breaks off. The test
// saves it under a .gltf name, yet the message expected says .glb: the kind is told from the
// content.
std::string TruncatedGlb() {
    const TWad wad = WadFixture::SingleObject(3).Wad();
    PageImages pages(wad);
    const ExportedFile file = ExportObject(wad, {ObjectKind::Movable, 0}, ExportOptions{}, pages);
    return std::string(file.Bytes.begin(), file.Bytes.begin() + std::ptrdiff_t(file.Bytes.size() / 2));
}

class HostileGltf : public testing::TestWithParam<HostileCase> {};

// The output holds "OLD" beforehand, so a refusal that had removed, emptied or begun to rewrite it
// would show in the last check.
TEST_P(HostileGltf, IsRefusedNamingTheFileAndTheTargetIsUntouched) {
    const HostileCase& c = GetParam();
    Files files;
    WriteFile(files.Clip, c.Bytes);
    WriteFile(files.Out, "OLD");
    const WadSession session(files.Wad);
    ImportAnimationRequest request;
    request.ClipFile = files.Clip;
    request.Animation = 0;
    request.Output = files.Out;
    try {
        ImportAnimation(session, request, OutputWriter());
        ADD_FAILURE() << c.Name << " was imported";
    } catch (const PellomarFileError& e) {
        const std::string message = e.what();
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // message begins with the clip's path.
        EXPECT_EQ(message.rfind(files.Clip + ": cannot import: ", 0), 0u) << message;
        EXPECT_NE(message.find(c.Says), std::string::npos) << message;
    }
    const ByteVector out = ReadFileBytes(files.Out);
    EXPECT_EQ(std::string(out.begin(), out.end()), "OLD") << c.Name;
}

// JSON has no way to write NaN as a number; it reaches the reader as a bit pattern inside the
// Base64 buffer.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Nodes that are each other's parent.
std::string ALoop() {
    // There is no animation here either, but the message expected is the loop's, so the loop has
    // to be reported ahead of the missing clip.
    return "{\"asset\":{\"version\":\"2.0\"},\"nodes\":[{\"name\":\"Mesh 00\",\"children\":[1]},{\"children\":[0]}]}";
}

// One accessor of 1,000 rotations named by 2,000 channels: reading them all
// would make 8 million numbers of 32 KiB of buffer.
std::string OneAccessorNamedByManyChannels() {
    std::vector<float> times, rotations;
    for (int k = 0; k < 1000; ++k) {
        times.push_back(float(k) / 30);
        rotations.insert(rotations.end(), {0, 0, 0, 1});
    }
    std::string json = ClipGltf(kRig, times, rotations);
    // Must match, character for character, the channel that ClipGltf writes. Otherwise find()
    // returns npos and replace() throws std::out_of_range.
    const std::string one = "{\"sampler\":0,\"target\":{\"node\":0,\"path\":\"rotation\"}}";
    std::string many = one;
    for (int c = 1; c < 2000; ++c) many += "," + one;
    return json.replace(json.find(one), one.size(), many);
}

// 100,000 nodes in one chain above "Mesh 00": read in time linear in the nodes.
std::string ADeepChain() {
    // Node n lists n + 1 as its child and the last one carries the mesh's name. Such a chain is
    // legal, so the refusal expected is for the missing animation and not for the depth.
    std::string nodes;
    constexpr int kNodes = 100'000;
    for (int n = 0; n < kNodes; ++n)
        nodes += (n ? "," : "") + (n + 1 < kNodes ? "{\"children\":[" + std::to_string(n + 1) + "]}" : std::string("{\"name\":\"Mesh 00\"}"));
    return "{\"asset\":{\"version\":\"2.0\"},\"nodes\":[" + nodes + "]}";
}

// Each text expected is a piece of the message, with its numbers worked out from the input: 3600 s
// at 30 frames a second is 108000 frames, and nodes are counted from 0. The padded file is a legal
// empty JSON object, so its size alone is what gets it refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileGltf,
    testing::Values(HostileCase{"NoAnimation", ClipGltf(kRig, {}, {}), "it holds no animation"},
                    HostileCase{"NaN", ClipGltf(kRig, {0, 1}, {0, 0, 0, 1, kNaN, 0, 0, 1}), "is not a finite number"},
                    HostileCase{"ZeroQuaternion", ClipGltf(kRig, {0, 1}, {0, 0, 0, 1, 0, 0, 0, 0}), "is not a unit quaternion"},
                    HostileCase{"AnHourLong", ClipGltf(kRig, {0, 3600}, {0, 0, 0, 1, 0, 0, 0, 1}),
                                "lasts 3600.000000 s, 108000 frames at 30 a second"},
                    HostileCase{"NodeNameTwice", ClipGltf({"Mesh 00", "Mesh 01", "Mesh 01"}, {0, 1}, {0, 0, 0, 1, 0, 0, 0, 1}),
                                "two nodes are named \"Mesh 01\" (nodes 1 and 2)"},
                    HostileCase{"AMeshTheMovableHasNot", ClipGltf({"Mesh 00", "Mesh 05"}, {0, 1}, {0, 0, 0, 1, 0, 0, 0, 1}),
                                "is named \"Mesh 05\", but movable 0 has 3 meshes"},
                    HostileCase{"TimesThatGoBack", ClipGltf(kRig, {1, 0}, {0, 0, 0, 1, 0, 0, 0, 1}), "do not increase"},
                    HostileCase{"TruncatedGlb", TruncatedGlb(), "not a glTF file that can be read (.glb)"},
                    HostileCase{"NotGltf", "hello", "not a glTF file that can be read (.gltf)"},
                    HostileCase{"Empty", "", "not a glTF file that can be read"},
                    HostileCase{"ALoop", ALoop(), "is its own ancestor"},
                    HostileCase{"OneAccessorNamedByManyChannels", OneAccessorNamedByManyChannels(),
                                "an accessor is named by too many samplers or skins"},
                    HostileCase{"ADeepChain", ADeepChain(), "it holds no animation"},
                    // Five MiB of JSON beside a WAD of a few hundred bytes: its parse is out of proportion.
                    HostileCase{"OutOfProportion", "{" + std::string(5u << 20, ' ') + "}",
                                "reading the glTF file would need"}),
    [](const testing::TestParamInfo<HostileCase>& param) { return std::string(param.param.Name); });

TEST(ImportAnimation, ReadsABufferFileBesideTheGltfButNoneOutsideItsFolder) {
    Files files;
    const double h = std::sqrt(0.5);
    const std::vector<float> times{0, 1}, rotations{0, 0, 0, 1, 0, float(h), 0, float(h)};
    const std::vector<std::uint8_t> bytes = ClipBytes(times, rotations);
    // The .gltf in a folder of its own, its buffer beside it; another copy one folder up.
    std::filesystem::create_directory(files.Folder.Path() / "clip");
    const std::string clip = files.Folder / "clip/clip.gltf";
    WriteFile(files.Folder / "clip/clip.bin", std::string(bytes.begin(), bytes.end()));
    // The same good bytes one folder up, so "../clip.bin" names a buffer that exists and would
    // fit; its refusal can then come only from where it lies.
    WriteFile(files.Folder / "clip.bin", std::string(bytes.begin(), bytes.end()));
    const WadSession session(files.Wad);
    ImportAnimationRequest request;
    request.ClipFile = clip;
    request.Output = files.Out;
    WriteFile(clip, ClipGltf(kRig, times, rotations, "clip.bin"));
    // The import that must succeed comes first. It shows that the clip and its buffer are good, so
    // the refusals below come from the path alone.
    EXPECT_EQ(ImportAnimation(session, request, OutputWriter()).Animation, 1);
    for (const std::string outside : {"../clip.bin", "/etc/passwd"}) {
        WriteFile(clip, ClipGltf(kRig, times, rotations, outside));
        EXPECT_THROW(ImportAnimation(session, request, OutputWriter()), PellomarFileError) << outside;
    }
}

// The clip and the animation number are valid, as in the first test, so the output path is the one
// thing that can be refused.
TEST(ImportAnimation, RefusesAnOutputThatIsTheWadOrTheClipBeforeAnyWork) {
    Files files;
    WriteFile(files.Clip, QuarterTurnClip());
    const WadSession session(files.Wad);
    ImportAnimationRequest request;
    request.ClipFile = files.Clip;
    request.Animation = 0;
    for (const std::string& output : {files.Wad, files.Clip}) {
        request.Output = output;
        EXPECT_THROW(ImportAnimation(session, request, OutputWriter()), PellomarFileError) << output;
    }
}

} // namespace
