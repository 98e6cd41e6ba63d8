// A save ended by a signal that can be caught: SIGINT, SIGTERM and SIGHUP
// remove its temporary file and still end the process as that signal, and a
// write past the file-size limit fails as an error instead of killing it.
#include "support/FileBytes.h"
#include "support/ScratchFolder.h"
#include "support/WadFixture.h"
#include "wad/AtomicFile.h"
#include "wad/PellomarError.h"
#include "wad/Wad.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int WaitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

TEST(SignalDuringSave, TheTemporaryFileGoesAndTheExitStatusNamesTheSignal) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(testing::Message() << "signal " << signal);
        ScratchFolder folder;
        const std::string target = folder / "level.wad";
        WriteFileBytes(target, {1, 2, 3});
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            AtomicFileWriter writer(target);
            const std::vector<char> bytes(3 * AtomicFileWriter::kBufferSize, 'x');
            writer.Write(bytes.data(), bytes.size());
            ::raise(signal);
            ::_exit(0); // not reached: the signal ends the process
        }
        const int status = WaitFor(pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{"level.wad"});
        EXPECT_EQ(ReadFileBytes(target), (ByteVector{1, 2, 3}));
    }
}

// Under nohup SIGHUP is ignored, and it stays ignored through a save.
TEST(SignalDuringSave, AnIgnoredSignalStaysIgnored) {
    ScratchFolder folder;
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::signal(SIGHUP, SIG_IGN);
        AtomicFileWriter writer(folder / "level.wad");
        ::raise(SIGHUP);
        writer.Write("abc", 3);
        writer.Commit();
        ::_exit(0);
    }
    const int status = WaitFor(pid);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(ReadFileText(folder / "level.wad"), "abc");
}

TEST(SignalDuringSave, AFileSizeLimitFailsTheSaveWithAMessage) {
    ScratchFolder folder;
    const std::string target = folder / "big.wad";
    WriteFileBytes(target, {4, 5});
    TWad wad = WadFixture::SingleObject(3).Wad();
    wad.TextureSize = 1 << 20;
    wad.TextureBitmap = std::make_unique<std::uint8_t[]>(1 << 20);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const rlimit limit{64 << 10, 64 << 10};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(10);
        try {
            SaveWad(wad, target);
        } catch (const PellomarError& e) {
            ::_exit(std::string(e.what()) == "File too large" ? 0 : 11);
        }
        ::_exit(12);
    }
    const int status = WaitFor(pid);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no limit; 11: other message; 12: no failure";
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"big.wad"});
    EXPECT_EQ(ReadFileBytes(target), (ByteVector{4, 5}));
}

} // namespace
