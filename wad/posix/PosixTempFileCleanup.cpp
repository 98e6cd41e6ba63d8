// Removing temporary files on a terminating signal, and the leftovers of
// killed saves, with the POSIX calls.
#include "wad/TempFileCleanup.h"

#include "wad/FilePaths.h"
#include "wad/TempNames.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kSlots = 16;
constexpr std::size_t kPathBytes = 4096;

// A slot is free, being filled, or armed (its path is complete and the
// handler removes it).
enum SlotState : int { kFree = 0, kFilling = 1, kArmed = 2 };

struct Slot {
    std::atomic<int> state{kFree};
    char path[kPathBytes];
};

Slot g_slots[kSlots];

constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void RemoveWatchedFilesAndDie(int signal) {
    for (Slot& slot : g_slots)
        if (slot.state.load(std::memory_order_acquire) == kArmed) ::unlink(slot.path);
    // The handler was installed with SA_RESETHAND, so the default action is
    // back; the signal is blocked until the handler returns and then ends the
    // process as it would have without us.
    ::raise(signal);
}

void InstallHandlers() {
    for (const int signal : kCleanedSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
        struct sigaction ours {};
        ours.sa_handler = RemoveWatchedFilesAndDie;
        ours.sa_flags = SA_RESETHAND;
        sigemptyset(&ours.sa_mask);
        for (const int other : kCleanedSignals) sigaddset(&ours.sa_mask, other);
        ::sigaction(signal, &ours, nullptr);
    }
    struct sigaction current {};
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGXFSZ, &ignore, nullptr);
    }
}

} // namespace

int WatchTempFile(const std::string& path) noexcept {
    static std::once_flag installed;
    try {
        std::call_once(installed, InstallHandlers);
    } catch (...) {
        return -1;
    }
    if (path.empty() || path.size() >= kPathBytes || path.find('\0') != std::string::npos) return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (!g_slots[i].state.compare_exchange_strong(expected, kFilling, std::memory_order_acq_rel)) continue;
        std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
        g_slots[i].state.store(kArmed, std::memory_order_release);
        return i;
    }
    return -1;
}

void UnwatchTempFile(int slot) noexcept {
    if (slot < 0 || slot >= kSlots) return;
    g_slots[slot].state.store(kFree, std::memory_order_release);
}

void RemoveStaleTempFiles(const std::string& target) noexcept {
    try {
        const std::string prefix = FolderPrefix(target);
        const std::string targetName = target.substr(prefix.size());
        DIR* folder = ::opendir(FolderOf(target).c_str());
        if (folder == nullptr) return;
        const std::time_t oldest = std::time(nullptr) - 60;
        while (const dirent* entry = ::readdir(folder)) {
            if (!IsTempNameOf(entry->d_name, targetName)) continue;
            const std::string path = prefix + entry->d_name;
            struct stat st {};
            if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_mtime < oldest) ::unlink(path.c_str());
        }
        ::closedir(folder);
    } catch (...) {
    }
}
