#include "support/ErrorOf.h"
#include "support/FailingLayer.h"
#include "support/FileBytes.h"
#include "support/ScratchFolder.h"
#include "wad/AtomicFile.h"
#include "wad/TempNames.h"
#include "wad/PellomarError.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>
#include <optional>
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

// A save killed outright (SIGKILL, a power cut) leaves its temporary file,
// marked with its host and process; the next save of the same target
// removes it once that process has ended (another host's after a minute),
// and never a file without the whole mark.
TEST(AtomicFileWriter, OnlyLeftoversOfEndedSavesOfTheSameTargetAreRemoved) {
    namespace fs = std::filesystem;
    ScratchFolder folder;
    // This host as its names carry it, read back from a fresh name.
    const std::string fresh = TempPathFor(folder / "level.wad");
    const std::optional<TempMark> mine = TempMarkOf(fresh.substr(fresh.find_last_of("/\\") + 1), "level.wad");
    ASSERT_TRUE(mine.has_value()) << fresh;
    const std::string host = mine->Host;
    const std::string running = std::to_string(mine->Pid);    // this test
    const std::string ended = "2147483647";                   // a process id no system hands out
    const struct {
        std::string name;
        int ageSeconds;
        bool removed;
    } files[] = {
        {".level.wad.pellomar-" + host + "-" + ended + "-a1b2c3d4.tmp", 0, true},
        {".level.wad.pellomar-" + host + "-" + running + "-a1b2c3d4.tmp", 3600, false}, // a save still running
        {".level.wad.pellomar-elsewhere-" + running + "-zzzzzzzz.tmp", 120, true},      // another host's, old
        {".level.wad.pellomar-elsewhere-" + running + "-k9k9k9k9.tmp", 10, false},      // may be running there
        {".level.wad.20241224.tmp", 120, false},                                        // the user's own
        {".level.wad.a1b2c3d4.tmp", 120, false},                                        // no mark
        {".other.wad.pellomar-" + host + "-" + ended + "-a1b2c3d4.tmp", 120, false},  // another target's
        {".level.wad.pellomar-" + host + "-" + ended + "-a1b2.tmp", 120, false},      // a short tag
        {".level.wad.pellomar-" + host + "--a1b2c3d4.tmp", 120, false},               // no process
        {".level.wad.pellomar-" + ended + "-a1b2c3d4.tmp", 120, false},               // no host
#ifndef _WIN32 // Windows names that differ in case only are one file
        {".level.wad.pellomar-" + host + "-" + ended + "-A1B2C3D4.tmp", 120, false},
#endif
        {"level.wad.pellomar-" + host + "-" + ended + "-a1b2c3d4.tmp", 120, false},
        {".level.wad.pellomar-" + host + "-" + ended + "-a1b2c3d4.tmp.bak", 120, false},
    };
    for (const auto& f : files) {
        WriteFileBytes(folder / f.name, {1});
        fs::last_write_time(folder / f.name, fs::file_time_type::clock::now() - std::chrono::seconds(f.ageSeconds));
    }
    const std::string markedFolder = ".level.wad.pellomar-" + host + "-" + ended + "-dddddddd.tmp";
    fs::create_directory(folder / markedFolder); // a folder is never removed
    for (int save = 0; save < 2; ++save) {
        AtomicFileWriter writer(folder / "level.wad");
        writer.Write("x", 1);
        writer.Commit();
    }
    for (const auto& f : files) EXPECT_EQ(fs::exists(folder / f.name), !f.removed) << f.name;
    EXPECT_TRUE(fs::is_directory(folder / markedFolder));
    EXPECT_EQ(ReadFileText(folder / "level.wad"), "x");
}

#ifndef _WIN32
// A path that names an open descriptor (/dev/fd/N, where /dev/stdout
// leads) is written through it at the end of its file: the file stays the
// one its holder opened, with what it held.
TEST(AtomicFileWriter, APathOfAnOpenDescriptorIsWrittenAtTheEndOfItsFile) {
    ScratchFolder folder;
    const std::string log = folder / "log.txt";
    WriteFileBytes(log, {'o', 'l', 'd'});
    const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    {
        AtomicFileWriter writer("/dev/fd/" + std::to_string(fd));
        writer.Write("new", 3);
        writer.Commit();
    }
    ::close(fd);
    EXPECT_EQ(ReadFileText(log), "oldnew");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"log.txt"});
    EXPECT_EQ(ErrorOf([] { AtomicFileWriter("/dev/fd/999"); }), "Bad file descriptor");
}
#endif
