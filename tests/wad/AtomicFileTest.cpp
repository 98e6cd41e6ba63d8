#include "support/ErrorOf.h"
#include "support/FailingLayer.h"
#include "support/FileBytes.h"
#include "support/ScratchFolder.h"
#include "wad/AtomicFile.h"
#include "wad/PellomarError.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> Numbered(std::size_t size, std::uint8_t start) {
    std::vector<std::uint8_t> bytes(size);
    std::iota(bytes.begin(), bytes.end(), start);
    return bytes;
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
        const std::string message = ErrorOf([&] {
            AtomicFileWriter writer(target, layer);
            writer.Write("abc", 3);
            writer.Commit();
        });
        // The rename has happened either way; only a real I/O error is worth a message.
        EXPECT_EQ(ReadFileBytes(target), (std::vector<std::uint8_t>{'a', 'b', 'c'}));
        if (error == EINVAL)
            EXPECT_EQ(message, "");
        else
            EXPECT_EQ(message, "the new file is in place, but its folder could not be flushed to disk: "
                               "Input/output error");
    }
}

// As cp does: a file its user may not write is not replaced behind its back
// (the rename would break its hard links and give it a new owner). Root may
// write anything, so the test layer says no on the system's behalf.
class WriteProtectingLayer final : public ForwardingFileLayer {
public:
    int Stat(const std::string& path, FileStatus& status) override {
        const int result = ForwardingFileLayer::Stat(path, status);
        status.writable = false;
        return result;
    }
};

TEST(AtomicFileWriter, AWriteProtectedTargetIsRefusedAndKept) {
    ScratchFolder folder;
    const std::string target = folder / "mine.wad";
    WriteFileBytes(target, {9, 9});
    {
        WriteProtectingLayer layer;
        const std::string message = ErrorOf([&] {
            AtomicFileWriter writer(target, layer);
            writer.Write("abc", 3);
            writer.Commit();
        });
        EXPECT_EQ(message, "the file is write-protected");
        EXPECT_EQ(ReadFileBytes(target), (std::vector<std::uint8_t>{9, 9}));
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{"mine.wad"});
    }
    // A new file has nothing to protect.
    WriteProtectingLayer layer;
    AtomicFileWriter writer(folder / "new.wad", layer);
    writer.Commit();
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"mine.wad", "new.wad"}));
}

// A save killed outright (SIGKILL, a power cut) leaves its temporary file;
// the next save of the same target clears those older than a minute and
// nothing else.
TEST(AtomicFileWriter, LeftoversOfKilledSavesOfTheSameTargetAreRemovedAfterAMinute) {
    namespace fs = std::filesystem;
    ScratchFolder folder;
    const struct {
        const char* name;
        int ageSeconds;
        bool removed;
    } files[] = {
        {".level.wad.a1b2c3d4.tmp", 120, true},
        {".level.wad.zzzzzzzz.tmp", 90, true},
        {".level.wad.k9k9k9k9.tmp", 10, false},   // may be a save that is still running
        {".other.wad.a1b2c3d4.tmp", 120, false},  // another target's
        {".level.wad.a1b2.tmp", 120, false},      // not a name a save makes
#ifdef _WIN32
        {".level.wad.a1b2-3d4.tmp", 120, false}, // Windows names that differ in case only are one file
#else
        {".level.wad.A1B2C3D4.tmp", 120, false},
#endif
        {"level.wad.a1b2c3d4.tmp", 120, false},
        {".level.wad.a1b2c3d4.tmp.bak", 120, false},
    };
    for (const auto& f : files) {
        WriteFileBytes(folder / f.name, {1});
        fs::last_write_time(folder / f.name, fs::file_time_type::clock::now() - std::chrono::seconds(f.ageSeconds));
    }
    fs::create_directory(folder / ".level.wad.dddddddd.tmp"); // a folder is never removed
#ifndef _WIN32 // the C++ library cannot set a folder's time on Windows
    fs::last_write_time(folder / ".level.wad.dddddddd.tmp", fs::file_time_type::clock::now() - std::chrono::hours(1));
#endif
    {
        AtomicFileWriter writer(folder / "level.wad");
        writer.Write("x", 1);
        writer.Commit();
    }
    for (const auto& f : files) EXPECT_EQ(fs::exists(folder / f.name), !f.removed) << f.name;
    EXPECT_TRUE(fs::is_directory(folder / ".level.wad.dddddddd.tmp"));
    EXPECT_EQ(ReadFileText(folder / "level.wad"), "x");
}
