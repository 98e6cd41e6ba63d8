// Real file-system faults, where the machine allows them: a full file
// system, a read-only folder (a read-only bind mount, and an unprivileged
// user, since root ignores mode bits), a target that is a symbolic link and a
// target that is a folder. Mounts and lost privileges live in a child process
// with a mount namespace of its own, so nothing outlives the test.
#include "ChildProcess.h"
#include "support/ErrorOf.h"
#include "support/SeedWads.h"

#include "outline/OutlineBuilder.h"
#include "outline/OutlineStore.h"
#include "outline/OutlineText.h"
#include "support/FileBytes.h"
#include "support/ScratchFolder.h"
#include "support/WadFixture.h"
#include "wad/ByteSink.h"
#include "wad/PellomarError.h"
#include "wad/Wad.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Searches the seeds by exact name and hands back a copy the caller may alter. An unknown name
// throws, so a misspelt seed fails the test instead of giving it an empty fixture.
WadFixture Seed(const std::string& name) {
    for (const SeedWad& s : SeedWads())
        if (s.Name == name) return s.Wad;
    throw std::runtime_error("no seed " + name);
}

// A WAD of about 1 MiB and an outline of a few hundred KiB to dump.
struct Saved {
    TWad Wad;
    OutlineStore Store;
    // What the WAD and the outline give when saved to memory: the contents expected of a file
    // after a save that succeeds, and the sizes that show whether a save can overflow a small file
    // system.
    ByteVector WadBytes;
    ByteVector DumpBytes;
};

// Fills `s` in a fixed order: the WAD, the outline built from it, then the bytes of both. The
// bytes are taken last, so they come from the same objects, in the same state, that the tests save
// later.
void Prepare(Saved& s) {
    WadFixture f = Seed("animated.wad");
    // 1 << 20 is 1,048,576 bytes, four times the 256 KiB file system of the full-disk test, so a
    // WAD save cannot fit there.
    f.TextureBitmap.assign(1 << 20, 0x42);
    // The loop appends from this copy because inserting a vector's own range into itself is not
    // allowed. Each round adds the whole original list, so the count may pass 600: 7 animations
    // would end at 602. The seed needs at least one animation for the loop to end.
    const std::vector<TWadAnimation> animations = f.Animations;
    while (f.Animations.size() < 600) f.Animations.insert(f.Animations.end(), animations.begin(), animations.end());
    s.Wad = f.Wad();
    OutlineCounters counters;
    OutlinePlatform headless;
    BuildOutline(s.Wad, /*quickLoad=*/false, s.Store, counters, headless);
    MemorySink wadBytes, dumpBytes;
    SaveWad(s.Wad, wadBytes);
    SaveOutlineText(s.Store, dumpBytes);
    s.WadBytes = wadBytes.Take();
    s.DumpBytes = dumpBytes.Take();
}

// "" when `text` contains `part`, else a description for the child's report.
std::string Expect(bool holds, const std::string& what) { return holds ? "" : what + "; "; }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out);
}

// Gives the calling (child) process mounts of its own: directly as root,
// otherwise inside a user namespace in which this user is root. "" on success.
std::string EnterOwnMountNamespace() {
    // Root gets the mount namespace from this first call. Anyone else fails here and goes on to
    // the user namespace below.
    if (::unshare(CLONE_NEWNS) != 0) {
        // Read before the second unshare, because inside a new user namespace without mappings
        // these calls no longer return the real ids.
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        // Both flags go in one call, so that the new mount namespace belongs to the new user
        // namespace and its root may mount there.
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return std::string("skip: no mount namespace available: ") + std::strerror(errno);
        // The order matters: the kernel lets an unprivileged process write gid_map only after
        // setgroups is denied. Each map line reads inside id, outside id, count, so user 1000
        // writes "0 1000 1" and becomes root inside.
        if (!WriteText("/proc/self/setgroups", "deny") ||
            !WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
            !WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n"))
            return "skip: cannot map the user into a user namespace";
    }
    // A new mount namespace keeps the sharing mode of the mounts it copies. Without this recursive
    // change, a mount made below a shared one could show up outside the child too.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("skip: cannot make mounts private: ") + std::strerror(errno);
    return "";
}

// Checks both saves against a folder that refuses them; `reason` is the system's text.
std::string ExpectBothSavesRefused(Saved& s, const fs::path& folder, const std::string& reason) {
    // Contents and entries are recorded before the first save, as the reference for every later
    // check. Problems are collected rather than returned at once, so one run reports on both
    // saves; an empty result means that all checks held.
    const std::string wadPath = (folder / "target.wad").string();
    const std::string dumpPath = (folder / "target.txt").string();
    const ByteVector oldWad = ReadFileBytes(wadPath);
    const ByteVector oldDump = ReadFileBytes(dumpPath);
    // A snapshot rather than a fixed list, because the full file system also holds the filler
    // file.
    const std::vector<std::string> before = EntriesOf(folder);
    std::string problems;
    const std::string wadError = ErrorOf([&] { SaveWad(s.Wad, wadPath); });
    // The WAD error must be the system's text and nothing else, while the dump may put its stage
    // in front, as in "cannot create the file: Permission denied". That is why the dump is only
    // searched for the reason.
    problems += Expect(wadError == reason, "WAD save error \"" + wadError + "\" should be " + reason);
    problems += Expect(ReadFileBytes(wadPath) == oldWad, "WAD target changed");
    const std::string dumpError = ErrorOf([&] { SaveOutlineText(s.Store, dumpPath); });
    problems += Expect(!Contains(dumpError, dumpPath) && Contains(dumpError, reason),
                       "dump error \"" + dumpError + "\" should say " + reason + " without the file");
    problems += Expect(ReadFileBytes(dumpPath) == oldDump, "dump target changed");
    problems += Expect(EntriesOf(folder) == before, "the folder's entries changed (temporary file left?)");
    return problems;
}

// The names must match those ExpectBothSavesRefused opens. Both old files differ from the new
// bytes, so a target that was overwritten is noticed.
void WriteOldTargets(const fs::path& folder) {
    WriteFileBytes(folder / "target.wad", WadFixture::SingleObject(1).Bytes());
    WriteFileBytes(folder / "target.txt", {'o', 'l', 'd', '\r', '\n'});
}

// SetUp runs in the parent before any child starts, so a child finds the saved objects and the
// scratch folder ready made.
class RealFaultTest : public ::testing::Test {
protected:
    void SetUp() override { Prepare(saved_); }
    Saved saved_;
    ScratchFolder scratch_;
};

TEST_F(RealFaultTest, FullFileSystemLeavesTargetsWhole) {
    const fs::path mountPoint = scratch_.Path() / "small";
    fs::create_directory(mountPoint);
    EXPECT_CHILD_PASSES(RunInChild([&]() -> std::string {
        if (std::string why = EnterOwnMountNamespace(); !why.empty()) return why;
        if (::mount("pellomar-full", mountPoint.c_str(), "tmpfs", 0, "size=256k") != 0)
            return std::string("skip: cannot mount a small tmpfs: ") + std::strerror(errno);
        // Written after the mount, since files put in the folder earlier would be hidden beneath
        // it.
        WriteOldTargets(mountPoint);
        // Fill what is left, then free a little: room for a temporary file, not for the new bytes.
        {
            std::ofstream filler(mountPoint / "filler", std::ios::binary);
            const std::vector<char> block(4096, 'x');
            while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
            }
        }
        // The inner scope has closed the filler, so its size is final. Cutting off 8192 bytes
        // gives back two of the 4096-byte blocks written above.
        fs::resize_file(mountPoint / "filler", fs::file_size(mountPoint / "filler") - 8192);
        // With 8192 bytes or fewer to write, a save could fit into the freed space and the test
        // would prove nothing. This is reported as a problem, not as a skip.
        if (saved_.WadBytes.size() <= 8192 || saved_.DumpBytes.size() <= 8192)
            return "the saved bytes are too small to overflow the file system";
        return ExpectBothSavesRefused(saved_, mountPoint, std::strerror(ENOSPC));
    }));
}

TEST_F(RealFaultTest, ReadOnlyBindMountLeavesTargetsWhole) {
    const fs::path folder = scratch_.Path() / "readonly";
    fs::create_directory(folder);
    // The old files have to be in place before the child makes the folder read-only.
    WriteOldTargets(folder);
    EXPECT_CHILD_PASSES(RunInChild([&]() -> std::string {
        if (std::string why = EnterOwnMountNamespace(); !why.empty()) return why;
        // Two steps are needed, because Linux ignores the read-only flag on the call that creates
        // a bind mount. Binding the folder onto itself makes it a mount point, which the second
        // call can then remount read-only. This stops root as well, which mode bits would not.
        if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            return std::string("skip: cannot bind-mount a folder read-only: ") + std::strerror(errno);
        return ExpectBothSavesRefused(saved_, folder, std::strerror(EROFS));
    }));
}

TEST_F(RealFaultTest, FolderWithoutWritePermissionLeavesTargetsWhole) {
    const fs::path folder = scratch_.Path() / "locked";
    fs::create_directory(folder);
    WriteOldTargets(folder);
    // The files themselves are anyone's to write: only the folder says no.
    for (const char* name : {"target.wad", "target.txt"})
        fs::permissions(folder / name, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                           fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
    // The scratch folder is private to its owner; an unprivileged user must reach into it.
    fs::permissions(scratch_.Path(), fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
    // For a test started as root: the child becomes neither owner nor group member, so it may list
    // and enter the folder but not create a file in it.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    // Otherwise the child still runs as the folder's owner, so the owner's write bit has to go
    // instead.
    if (::geteuid() != 0) fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const ChildOutcome outcome = RunInChild([&]() -> std::string {
        // Root ignores mode bits; run as nobody instead.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
                                 ::setresuid(65534, 65534, 65534) != 0))
            return std::string("skip: cannot become an unprivileged user: ") + std::strerror(errno);
        return ExpectBothSavesRefused(saved_, folder, std::strerror(EACCES));
    });
    // Restored before the outcome is looked at, so the folder can be emptied again even if that
    // check ends the test.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_CHILD_PASSES(outcome);
}

// A plain user's own file made read-only, in a folder they may write: the
// rename would succeed, so only the check of the file itself keeps it.
TEST_F(RealFaultTest, WriteProtectedFileInAWritableFolderIsRefusedAndKept) {
    const fs::path folder = scratch_.Path() / "open";
    fs::create_directory(folder);
    WriteOldTargets(folder);
    fs::permissions(scratch_.Path(), fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
    fs::permissions(folder, fs::perms::all);
    // Mode 0444 leaves nobody a write bit, so the files refuse both the owner and the unprivileged
    // user that root turns into.
    for (const char* name : {"target.wad", "target.txt"})
        fs::permissions(folder / name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const ChildOutcome outcome = RunInChild([&]() -> std::string {
        // The user id is given up last: once it is no longer 0, the process may not drop its
        // groups or change its group id.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
                                 ::setresuid(65534, 65534, 65534) != 0))
            return std::string("skip: cannot become an unprivileged user: ") + std::strerror(errno);
        const std::string wadPath = (folder / "target.wad").string();
        const std::string dumpPath = (folder / "target.txt").string();
        const ByteVector oldWad = ReadFileBytes(wadPath);
        std::string problems;
        // Both saves must give this exact text. Unlike the dump's other refusals in these tests,
        // this one carries no "cannot create the file: " in front.
        problems += Expect(ErrorOf([&] { SaveWad(saved_.Wad, wadPath); }) == "the file is write-protected",
                           "WAD save not refused as write-protected");
        problems += Expect(ErrorOf([&] { SaveOutlineText(saved_.Store, dumpPath); }) == "the file is write-protected",
                           "dump not refused as write-protected");
        problems += Expect(ReadFileBytes(wadPath) == oldWad, "WAD target changed");
        problems += Expect(EntriesOf(folder) == std::vector<std::string>{"target.txt", "target.wad"}, "entries changed");
        return problems;
    });
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_CHILD_PASSES(outcome);
}

TEST_F(RealFaultTest, SymbolicLinkStaysALinkAndItsTargetGetsTheNewBytes) {
    fs::create_directory(scratch_.Path() / "real");
    WriteOldTargets(scratch_.Path() / "real");
    const fs::path wadLink = scratch_.Path() / "link.wad";
    const fs::path dumpLink = scratch_.Path() / "link.txt";
    // This link points at a file that does not exist yet, so the save has to create it in "real"
    // and not put a plain file in place of the link.
    const fs::path danglingLink = scratch_.Path() / "new.wad";
    // The link texts are relative and resolve against the folder that holds the link, here the
    // scratch folder, not the working directory.
    fs::create_symlink("real/target.wad", wadLink);
    fs::create_symlink("real/target.txt", dumpLink);
    fs::create_symlink("real/created.wad", danglingLink);

    SaveWad(saved_.Wad, wadLink.string());
    SaveOutlineText(saved_.Store, dumpLink.string());
    SaveWad(saved_.Wad, danglingLink.string());

    for (const auto& [link, pointee] : {std::pair{wadLink, "real/target.wad"}, std::pair{dumpLink, "real/target.txt"},
                                        std::pair{danglingLink, "real/created.wad"}}) {
        EXPECT_TRUE(fs::is_symlink(link)) << link;
        EXPECT_EQ(fs::read_symlink(link), pointee);
    }
    EXPECT_TRUE(ReadFileBytes(scratch_.Path() / "real/target.wad") == saved_.WadBytes);
    EXPECT_TRUE(ReadFileBytes(scratch_.Path() / "real/target.txt") == saved_.DumpBytes);
    EXPECT_TRUE(ReadFileBytes(scratch_.Path() / "real/created.wad") == saved_.WadBytes);
    // Both listings are compared in full, so a temporary file left beside the real files or beside
    // the links would fail the test.
    EXPECT_EQ(EntriesOf(scratch_.Path() / "real"),
              (std::vector<std::string>{"created.wad", "target.txt", "target.wad"}));
    EXPECT_EQ(scratch_.Entries(), (std::vector<std::string>{"link.txt", "link.wad", "new.wad", "real"}));
}

TEST_F(RealFaultTest, TargetThatIsAFolderIsRefusedAndKept) {
    const fs::path folder = scratch_.Path() / "target.wad";
    fs::create_directory(folder);
    // A file inside lets the last checks show that the folder kept its contents, not just its
    // name.
    WriteFileBytes(folder / "inside", {1, 2, 3});

    const std::string wadError = ErrorOf([&] { SaveWad(saved_.Wad, folder.string()); });
    EXPECT_EQ(wadError, "Is a directory");
    const std::string dumpError = ErrorOf([&] { SaveOutlineText(saved_.Store, folder.string()); });
    // The dump names the stage before the system's reason; the WAD save and the load give the
    // reason alone.
    EXPECT_EQ(dumpError, "cannot create the file: Is a directory");
    // Loading from a folder has to be refused too, and must not leave the WAD marked as loaded.
    TWad wad;
    InitWad(wad);
    const std::string loadError = ErrorOf([&] { LoadWad(wad, folder.string()); });
    EXPECT_EQ(loadError, "Is a directory");
    EXPECT_FALSE(wad.Loaded);

    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(EntriesOf(folder), std::vector<std::string>{"inside"});
    EXPECT_EQ(scratch_.Entries(), std::vector<std::string>{"target.wad"});
}

} // namespace
