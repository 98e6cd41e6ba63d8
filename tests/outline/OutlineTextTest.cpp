// The text dump: its exact bytes, and how it fails without leaving a
// half-written file in place of a good one.
#include "OutlineBuilderTestSupport.h"

#include "outline/OutlineStore.h"
#include "outline/OutlineText.h"
#include "support/FileBytes.h"
#include "support/ScratchFolder.h"
#include "wad/AtomicFile.h"
#include "wad/ByteSink.h"
#include "wad/PellomarError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing::StartsWith;
using testing::StrEq;
using testing::ThrowsMessage;

// A folder of its own for each test, removed afterwards.
class DumpFile : public testing::Test {
protected:
    ScratchFolder folder_;
};

// WAD / # Frames: / Animation / Frame / Rotations / rotation line: the
// deepest lines of a keyframe listing, and a sibling back at depth 1.
OutlineStore KeyframeOutline() {
    OutlineStore store;
    const auto root = store.AddRoot("WAD");
    const auto frames = store.AddChild(root, "# Frames: 40");
    const auto animation = store.AddChild(frames, "Animation 04:   3 Real frames");
    const auto frame = store.AddChild(animation, "Frame 00");
    const auto rotations = store.AddChild(frame, "Rotations");
    store.AddChild(rotations, "Mesh 00: $4400      - X=090            ");
    store.AddChild(rotations, "Mesh 01: $8800      -       Y=180      ");
    store.AddChild(root, "# Movables: 0");
    store.Seal();
    return store;
}

TEST(OutlineText, RootOnlyIsFiveBytes) {
    OutlineStore store;
    store.AddRoot("WAD");
    EXPECT_EQ(DumpText(store), "WAD\r\n");
}

TEST(OutlineText, EmptyOutlineWritesNothing) {
    OutlineStore store;
    EXPECT_EQ(DumpText(store), "");
}

TEST(OutlineText, OneTabPerLevelAndEveryBlankKept) {
    EXPECT_EQ(DumpText(KeyframeOutline()),
              "WAD\r\n"
              "\t# Frames: 40\r\n"
              "\t\tAnimation 04:   3 Real frames\r\n"
              "\t\t\tFrame 00\r\n"
              "\t\t\t\tRotations\r\n"
              "\t\t\t\t\tMesh 00: $4400      - X=090            \r\n"
              "\t\t\t\t\tMesh 01: $8800      -       Y=180      \r\n"
              "\t# Movables: 0\r\n");
}

TEST(OutlineText, ASubtreeStartsAtDepthZeroAndEndsWithItsLastDescendant) {
    const OutlineStore store = KeyframeOutline();
    const auto subtree = [&store](OutlineStore::NodeIndex first) {
        MemorySink sink;
        SaveSubtreeText(store, first, sink);
        return std::string(sink.Bytes().begin(), sink.Bytes().end());
    };
    EXPECT_EQ(subtree(3),
              "Frame 00\r\n"
              "\tRotations\r\n"
              "\t\tMesh 00: $4400      - X=090            \r\n"
              "\t\tMesh 01: $8800      -       Y=180      \r\n");
    EXPECT_EQ(subtree(5), "Mesh 00: $4400      - X=090            \r\n"); // a leaf: its own line only
    EXPECT_EQ(subtree(7), "# Movables: 0\r\n");                            // the last line
    EXPECT_EQ(subtree(0), DumpText(store));
    EXPECT_EQ(subtree(8), "");
}

// The store need not be sealed to be dumped; texts longer than the
// store's short form and depths beyond any tab run still come out whole.
TEST(OutlineText, DeepLinesAndLongTextsComeOutWhole) {
    OutlineStore store;
    auto node = store.AddRoot("WAD");
    constexpr std::size_t kDepth = 1000;
    for (std::size_t depth = 1; depth <= kDepth; ++depth) node = store.AddChild(node, "Mesh");
    const std::string wide(3u << 20, 'w'); // wider than the dump's buffer
    store.AddChild(node, wide);
    store.AddChild(0, "");

    std::string expected = "WAD\r\n";
    for (std::size_t depth = 1; depth <= kDepth; ++depth) expected += std::string(depth, '\t') + "Mesh\r\n";
    expected += std::string(kDepth + 1, '\t') + wide + "\r\n\t\r\n";
    EXPECT_EQ(DumpText(store), expected);
}

// A sink that takes `room` bytes and then fails the way a full disk does.
class FailingSink final : public ByteSink {
public:
    explicit FailingSink(std::size_t room) : room_(room) {}
    void Write(const void*, std::size_t size) override {
        if (size > room_) throw PellomarError("No space left on device");
        room_ -= size;
    }

private:
    std::size_t room_;
};

TEST(OutlineText, AFailingSinksOwnMessagePassesThrough) {
    OutlineStore store = KeyframeOutline();
    FailingSink sink(10);
    EXPECT_THAT([&] { SaveOutlineText(store, sink); }, ThrowsMessage<PellomarError>(StrEq("No space left on device")));
}

TEST_F(DumpFile, WritesTheBytesAndASecondDumpReplacesTheFirst) {
    const std::string path = folder_ / "tut1.txt";
    SaveOutlineText(KeyframeOutline(), path);
    EXPECT_EQ(ReadFileText(path), DumpText(KeyframeOutline()));

    OutlineStore rootOnly;
    rootOnly.AddRoot("WAD");
    SaveOutlineText(rootOnly, path);
    EXPECT_EQ(ReadFileText(path), "WAD\r\n");
    EXPECT_THAT(folder_.Entries(), testing::ElementsAre("tut1.txt"));

    SaveOutlineText(OutlineStore{}, path);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::file_size(path), 0u);
}

// The reason says that the file could not be created; the caller names it.
TEST_F(DumpFile, UncreatableFileSaysSoAndNothingIsLeft) {
    const OutlineStore store = KeyframeOutline();
    for (const std::string& path : {folder_ / "missing/folder/out.txt", folder_ / ""}) {
        EXPECT_THAT([&] { SaveOutlineText(store, path); },
                    ThrowsMessage<PellomarError>(StartsWith("cannot create the file: ")));
    }
    EXPECT_THAT([&] { SaveOutlineText(store, folder_ / "missing/out.txt"); },
                ThrowsMessage<PellomarError>(StrEq("cannot create the file: No such file or directory")));
    fs::create_directory(folder_ / "a folder");
    EXPECT_THAT([&] { SaveOutlineText(store, folder_ / "a folder"); },
                ThrowsMessage<PellomarError>(StrEq("cannot create the file: Is a directory")));
    EXPECT_THAT(folder_.Entries(), testing::ElementsAre("a folder"));
    EXPECT_TRUE(fs::is_empty(folder_ / "a folder"));
}

} // namespace
