/*
 * Tests what SaveWad leaves on disk: the bytes of the target, the entries of its folder, the
 * permission bits and the symbolic links on the way to it. The tests work in scratch folders and
 * save the WAD of a single-object fixture, whose own bytes are the expected content. Refused saves
 * go through SaveError, which turns the exception into text to compare.
 */
#include "support/ErrorOf.h"
#include "support/FileBytes.h"
#include "support/ScratchFolder.h"
#include "support/WadFixture.h"
#include "wad/AtomicFile.h"
#include "wad/ByteSink.h"
#include "wad/PellomarError.h"
#include "wad/Wad.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#ifndef _WIN32
#include <sys/stat.h> // permission bits
#endif
#include <vector>

namespace fs = std::filesystem;

namespace {

// The save goes through the system's file layer unless the caller hands in another.
std::string SaveError(const TWad& wad, const std::string& path, FileLayer& layer = SystemFileLayer()) {
    return ErrorOf([&] { SaveWad(wad, path, layer); });
}

#ifndef _WIN32
// The mask drops the file type that st_mode also carries: a regular file's 0100640 comes back as
// 0640. If stat fails, the expectation reports it and the zeroed struct gives 0.
mode_t PermissionBits(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}
#endif

} // namespace

TEST(WadSave, OverALongerFileLeavesExactlyTheNewBytes) {
    ScratchFolder folder;
    const std::string path = folder / "level.wad";
    // Long and of one repeated byte, so a save that wrote over the start without cutting the file
    // would leave a tail of 0xEE.
    WriteFileBytes(path, std::vector<std::uint8_t>(10000, 0xEE));
    const WadFixture f = WadFixture::SingleObject();
    SaveWad(f.Wad(), path);
    EXPECT_EQ(ReadFileBytes(path), f.Bytes());
    // A temporary file left behind would show up as a second entry.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"level.wad"});
}

// A target the file system refuses leaves the old file byte-identical and
// nothing else in its folder (failures of each call of the writer: the table
// of failed writes in the fault tests).
TEST(WadSave, AnUnwritableTargetLeavesTheOldFileAndNoTemporaryFile) {
    const TWad wad = WadFixture::SingleObject().Wad();
    const std::vector<std::uint8_t> old(300, 0x42);
    struct Case {
        const char* what;
        std::string target; // under the scratch folder
        std::string reason;
    };
    const Case cases[] = {
        {"missing folder", "no-such-folder/level.wad", "No such file or directory"},
        {"target is a folder", "sub", "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        WriteFileBytes(folder / "level.wad", old);
        fs::create_directory(folder / "sub");
        // Taken after level.wad and sub exist, so the later comparison finds just what the save
        // added or removed.
        const std::vector<std::string> before = folder.Entries();
        const std::string target = folder / c.target;
        EXPECT_EQ(SaveError(wad, target), c.reason);
        EXPECT_EQ(folder.Entries(), before);
        EXPECT_EQ(ReadFileBytes(folder / "level.wad"), old);
        EXPECT_TRUE(fs::is_directory(folder / "sub"));
    }
}

// Permission bits, the umask and symbolic links as POSIX has them; the
// Windows build tests the attributes it keeps instead (WindowsAttributesTest).
#ifndef _WIN32
TEST(WadSave, KeepsTheTargetsPermissionsAndGivesANewFileTheUmasksDefault) {
    ScratchFolder folder;
    const WadFixture f = WadFixture::SingleObject();
    const std::string existing = folder / "existing.wad";
    WriteFileBytes(existing, {1, 2, 3});
    // 0640 differs from the 0644 that the common umask 022 gives a new file, so a kept mode can be
    // told from a default one.
    ASSERT_EQ(::chmod(existing.c_str(), 0640), 0);
    SaveWad(f.Wad(), existing);
    EXPECT_EQ(PermissionBits(existing), 0640u);

    // The umask belongs to the whole process, so it is put back right after the save. A new file
    // gets 0666 without the bits of 027, which is 0640.
    const mode_t previous = ::umask(027);
    SaveWad(f.Wad(), folder / "new.wad");
    ::umask(previous);
    EXPECT_EQ(PermissionBits(folder / "new.wad"), 0640u);
}

TEST(WadSave, ThroughASymbolicLinkWritesTheLinkedFileAndKeepsTheLink) {
    ScratchFolder folder;
    fs::create_directory(folder / "real");
    WriteFileBytes(folder / "real/level.wad", {9, 9, 9});
    // A relative link resolves against the folder that holds it, not the working directory. The
    // second link leads to the first, so the save has two links to follow.
    fs::create_symlink("real/level.wad", folder / "relative.wad");
    fs::create_symlink(folder / "relative.wad", folder / "chain.wad");
    const WadFixture f = WadFixture::SingleObject();
    SaveWad(f.Wad(), folder / "chain.wad");
    EXPECT_TRUE(fs::is_symlink(folder / "chain.wad"));
    EXPECT_TRUE(fs::is_symlink(folder / "relative.wad"));
    EXPECT_EQ(ReadFileBytes(folder / "real/level.wad"), f.Bytes());
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"chain.wad", "real", "relative.wad"}));
    EXPECT_EQ(fs::directory_iterator(folder / "real")->path().filename(), "level.wad");
}

#endif // _WIN32
