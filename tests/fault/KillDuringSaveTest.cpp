// A save killed with SIGKILL at varied moments: a child process saves a WAD
// of more than 100 MB over a different, existing WAD and is killed part way.
// Whatever the moment, the target is exactly the old file or exactly the new one.
#include "support/FileBytes.h"
#include "support/ScratchFolder.h"
#include "support/WadFixture.h"
#include "wad/ByteSink.h"
#include "wad/Wad.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::int32_t kNewBitmapBytes = 100 << 20;
constexpr int kKills = 24;

TWad HundredMegabyteWad() {
    TWad wad = WadFixture::SingleObject(4).Wad();
    wad.TextureSize = kNewBitmapBytes;
    wad.TextureBitmap = std::make_unique<std::uint8_t[]>(kNewBitmapBytes);
    for (std::uint32_t i = 0; i < kNewBitmapBytes; ++i) wad.TextureBitmap[i] = static_cast<std::uint8_t>(i * 131u + 7u);
    return wad;
}

// Starts a child that signals on `ready` just before it saves `wad` to `target`.
pid_t StartSave(const TWad& wad, const std::string& target, int& ready) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const char go = 'g';
        if (::write(fds[1], &go, 1) != 1) ::_exit(3);
        try {
            SaveWad(wad, target);
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    ready = fds[0];
    return pid;
}

int WaitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

bool WaitReady(int ready) {
    char c = 0;
    const bool ok = ::read(ready, &c, 1) == 1;
    ::close(ready);
    return ok;
}

// Removes what a killed save could not clean up; returns how many there were.
int RemoveLeftovers(const ScratchFolder& folder) {
    int removed = 0;
    for (const std::string& name : folder.Entries())
        if (name != "target.wad") removed += fs::remove(folder.Path() / name) ? 1 : 0;
    return removed;
}

TEST(KillDuringSaveTest, TargetIsAlwaysTheOldOrTheNewFile) {
    ScratchFolder folder;
    const std::string target = folder / "target.wad";
    const TWad wad = HundredMegabyteWad();
    MemorySink sink;
    SaveWad(wad, sink);
    const ByteVector fresh = sink.Take();
    const ByteVector old = WadFixture::SingleObject(2).Bytes();
    ASSERT_GE(fresh.size(), 100u << 20);

    // How long one whole save takes here, from the child's signal to its end.
    WriteFileBytes(target, old);
    int ready = -1;
    pid_t pid = StartSave(wad, target, ready);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitReady(ready));
    const Clock::time_point start = Clock::now();
    const int status = WaitFor(pid);
    const auto fullSave = Clock::now() - start;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "an undisturbed save failed: " << status;
    ASSERT_TRUE(ReadFileBytes(target) == fresh);

    int keptOld = 0, gotNew = 0, leftovers = 0;
    for (int i = 0; i < kKills; ++i) {
        WriteFileBytes(target, old);
        // Moments spread from the very start to a little past the usual end of a save.
        const auto delay = fullSave * (i + 0.5) * 1.15 / kKills;
        pid = StartSave(wad, target, ready);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(WaitReady(ready));
        std::this_thread::sleep_for(delay);
        ::kill(pid, SIGKILL);
        WaitFor(pid);

        const std::uintmax_t size = fs::file_size(target);
        const bool isOld = size == old.size() && ReadFileBytes(target) == old;
        const bool isNew = !isOld && size == fresh.size() && ReadFileBytes(target) == fresh;
        EXPECT_TRUE(isOld || isNew) << "kill " << i << " after "
                                    << std::chrono::duration<double, std::milli>(delay).count()
                                    << " ms left a target of " << size << " bytes that is neither file";
        keptOld += isOld;
        gotNew += isNew;
        leftovers += RemoveLeftovers(folder);
    }
    // The earliest kills land long before the rename.
    EXPECT_GE(keptOld, 1);
    RecordProperty("full_save_ms", std::to_string(std::chrono::duration<double, std::milli>(fullSave).count()));
    RecordProperty("kills", kKills);
    RecordProperty("kept_old", keptOld);
    RecordProperty("got_new", gotNew);
    RecordProperty("temporary_files_left_by_kills", leftovers);
    std::printf("kill during save: full save %.0f ms, %d kills, %d kept the old file, %d got the new one, "
                "%d temporary files left behind by killed saves\n",
                std::chrono::duration<double, std::milli>(fullSave).count(), kKills, keptOld, gotNew, leftovers);
}

} // namespace
