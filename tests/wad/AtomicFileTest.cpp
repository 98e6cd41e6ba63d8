#include "support/FailingLayer.h"
#include "support/FileBytes.h"
#include "support/ScratchFolder.h"
#include "wad/AtomicFile.h"
#include "wad/PellomarError.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> Numbered(std::size_t size, std::uint8_t start) {
    std::vector<std::uint8_t> bytes(size);
    std::iota(bytes.begin(), bytes.end(), start);
    return bytes;
}

std::string StageName(AtomicFileStage stage) {
    switch (stage) {
    case AtomicFileStage::Create: return "Create";
    case AtomicFileStage::Write: return "Write";
    case AtomicFileStage::Commit: return "Commit";
    }
    return "?";
}

} // namespace

TEST(AtomicFileWriter, BuffersSmallWritesAndPassesLargeBlocksStraightThrough) {
    ScratchFolder folder;
    FailingLayer layer;
    const auto small1 = Numbered(10, 1);
    const auto large = Numbered(3 * AtomicFileWriter::kBufferSize, 7);
    const auto small2 = Numbered(20, 3);
    {
        AtomicFileWriter writer(folder / "out.bin", layer);
        writer.Write(small1.data(), small1.size());
        writer.Write(small1.data(), small1.size());
        writer.Write(large.data(), large.size());
        writer.Write(small2.data(), small2.size());
        writer.Commit();
    }
    EXPECT_EQ(layer.WriteSizes, (std::vector<std::size_t>{20, large.size(), 20}));
    std::vector<std::uint8_t> expected = small1;
    expected.insert(expected.end(), small1.begin(), small1.end());
    expected.insert(expected.end(), large.begin(), large.end());
    expected.insert(expected.end(), small2.begin(), small2.end());
    EXPECT_EQ(ReadFileBytes(folder / "out.bin"), expected);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"out.bin"});
}

// Every call the writer makes, failed in turn: the message comes from the
// caller's Describe with the stage the call belongs to, the target keeps its
// old bytes and the temporary file is gone by the time the error arrives.
TEST(AtomicFileWriter, AFailureAtAnyCallLeavesTheTargetAndNoTemporaryFile) {
    const struct {
        LayerCall call;
        int nth;
        AtomicFileStage stage;
    } cases[] = {
        {LayerCall::ResolveLinks, 1, AtomicFileStage::Create}, {LayerCall::Stat, 1, AtomicFileStage::Create},
        {LayerCall::CreateTemp, 1, AtomicFileStage::Create},   {LayerCall::SetAttributes, 1, AtomicFileStage::Create},
        {LayerCall::Write, 1, AtomicFileStage::Write},         {LayerCall::Write, 2, AtomicFileStage::Write},
        {LayerCall::Write, 3, AtomicFileStage::Write},        {LayerCall::Flush, 1, AtomicFileStage::Commit},
        {LayerCall::Close, 1, AtomicFileStage::Commit},        {LayerCall::Rename, 1, AtomicFileStage::Commit},
    };
    const auto large = Numbered(2 * AtomicFileWriter::kBufferSize, 0);
    const std::vector<std::uint8_t> old{5, 4, 3, 2, 1};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "call " << static_cast<int>(c.call) << " #" << c.nth);
        ScratchFolder folder;
        const std::string target = folder / "dump.txt";
        WriteFileBytes(target, old);
        FailingLayer layer(c.call, c.nth, EIO);
        std::string message;
        try {
            // Two large blocks, then a small tail that only Commit writes out.
            AtomicFileWriter writer(target, layer, [](AtomicFileStage stage, const std::string& t, const std::string& r) {
                return StageName(stage) + " " + t + " " + r;
            });
            writer.Write(large.data(), large.size());
            writer.Write(large.data(), large.size());
            writer.Write(old.data(), old.size());
            writer.Commit();
        } catch (const PellomarError& e) {
            message = e.what();
        }
        EXPECT_EQ(message, StageName(c.stage) + " " + target + " Input/output error");
        EXPECT_EQ(ReadFileBytes(target), old);
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{"dump.txt"});
    }
}

TEST(AtomicFileWriter, AbandonedWithoutCommitLeavesTheTargetAsItWas) {
    ScratchFolder folder;
    const std::string target = folder / "level.wad";
    WriteFileBytes(target, {1, 2, 3});
    {
        AtomicFileWriter writer(target);
        const auto bytes = Numbered(100, 0);
        writer.Write(bytes.data(), bytes.size());
        EXPECT_EQ(folder.Entries().size(), 2u); // the target and the temporary file
    }
    EXPECT_EQ(ReadFileBytes(target), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"level.wad"});
}

TEST(AtomicFileWriter, AFolderThatCannotBeFlushedIsReportedOnlyWhenTheFileSystemCouldHave) {
    for (const int error : {EINVAL, EIO}) {
        ScratchFolder folder;
        const std::string target = folder / "level.wad";
        FailingLayer layer(LayerCall::SyncFolder, 1, error);
        std::string message;
        try {
            AtomicFileWriter writer(target, layer);
            writer.Write("abc", 3);
            writer.Commit();
        } catch (const PellomarError& e) {
            message = e.what();
        }
        // The rename has happened either way; only a real I/O error is worth a message.
        EXPECT_EQ(ReadFileBytes(target), (std::vector<std::uint8_t>{'a', 'b', 'c'}));
        if (error == EINVAL)
            EXPECT_EQ(message, "");
        else
            EXPECT_EQ(message, target + ": cannot save: the new file is in place, but its folder could not be "
                                        "flushed to disk: Input/output error");
    }
}
