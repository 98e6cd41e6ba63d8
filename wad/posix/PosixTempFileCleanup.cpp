// Removing temporary files on a terminating signal, and the leftovers of
// killed saves, with the POSIX calls.
#include "wad/TempFileCleanup.h"

#include "wad/FilePaths.h"
#include "wad/TempNames.h"
#include "wad/WatchedPaths.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Constant-initialised: ready before any code runs that a signal could interrupt.
constinit WatchedPaths<char, 4096> g_watched;

constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Runs in signal context, so it keeps to unlink and raise, which POSIX lists as async-signal-safe.
extern "C" void RemoveWatchedFilesAndDie(int signal) {
    g_watched.ForEachWatched([](const char* path) { ::unlink(path); });
    // The handler was installed with SA_RESETHAND, so the default action is
    // back; the signal is blocked until the handler returns and then ends the
    // process as it would have without us.
    ::raise(signal);
}

void InstallHandlers() {
    for (const int signal : kCleanedSignals) {
        struct sigaction current {};
        // A signal that is already ignored, as SIGHUP is under nohup, or that has another handler
        // keeps that disposition.
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
        struct sigaction ours {};
        ours.sa_handler = RemoveWatchedFilesAndDie;
        ours.sa_flags = SA_RESETHAND;
        sigemptyset(&ours.sa_mask);
        // Blocking all three during the handler keeps a second one from ending the process halfway
        // through the removals.
        for (const int other : kCleanedSignals) sigaddset(&ours.sa_mask, other);
        ::sigaction(signal, &ours, nullptr);
    }
    struct sigaction current {};
    // With SIGXFSZ ignored, a write past the file size limit fails with EFBIG instead of killing
    // the process.
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGXFSZ, &ignore, nullptr);
    }
}

// Threads that arrive during the first installation wait for it to finish; an exception becomes
// false because the callers are noexcept.
bool EnsureHandlers() noexcept {
    static std::once_flag installed;
    try {
        std::call_once(installed, InstallHandlers);
    } catch (...) {
        return false;
    }
    return true;
}

} // namespace

int WatchTempFile(const std::string& path) noexcept {
    if (!EnsureHandlers()) return -1;
    return g_watched.Watch(path);
}

// Holds the cleaned signals back on the calling thread: one sent to it stays pending until the
// destructor restores the mask.
TempFileCreation::TempFileCreation() noexcept {
    static_assert(sizeof(sigset_t) <= sizeof saved_, "the saved mask fits");
    EnsureHandlers();
    sigset_t cleaned;
    sigemptyset(&cleaned);
    for (const int signal : kCleanedSignals) sigaddset(&cleaned, signal);
    held_ = ::pthread_sigmask(SIG_BLOCK, &cleaned, reinterpret_cast<sigset_t*>(saved_)) == 0;
}

TempFileCreation::~TempFileCreation() {
    // Puts back the earlier mask instead of unblocking, so signals the caller had blocked stay
    // blocked and guards can nest. It must run on the thread that constructed the guard.
    if (held_) ::pthread_sigmask(SIG_SETMASK, reinterpret_cast<sigset_t*>(saved_), nullptr);
}

void UnwatchTempFile(int slot) noexcept { g_watched.Unwatch(slot); }

void RemoveStaleTempFiles(const std::string& target) noexcept {
    try {
        const std::string prefix = FolderPrefix(target);
        const std::string targetName = target.substr(prefix.size());
        DIR* folder = ::opendir(FolderOf(target).c_str());
        if (folder == nullptr) return;
        const std::time_t oldest = std::time(nullptr) - 60;
        while (const dirent* entry = ::readdir(folder)) {
            // The name test comes first, so unrelated entries cost no lstat.
            if (!TempMarkOf(entry->d_name, targetName)) continue;
            const std::string path = prefix + entry->d_name;
            struct stat st {};
            // lstat does not follow links, so a symbolic link with a matching name fails the
            // regular file test and stays. The last argument is true once the file has gone
            // unmodified for more than a minute.
            if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                IsEndedSavesLeftover(entry->d_name, targetName, st.st_mtime < oldest))
                ::unlink(path.c_str());
        }
        ::closedir(folder);
    } catch (...) {
    }
}
