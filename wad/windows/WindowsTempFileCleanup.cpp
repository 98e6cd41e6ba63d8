// Removing temporary files when the console asks the program to stop (Ctrl+C,
// Ctrl+Break, the window closed, logoff, shutdown), and the leftovers of
// killed saves, with the Windows calls.
//
// The console's control handler runs on a thread of its own, not inside a
// signal, so it may call DeleteFileW. A temporary file is open with
// FILE_SHARE_DELETE (see WindowsFileLayer.cpp), so deleting it while the
// save still holds it succeeds and the file goes when the process ends.
#include "wad/TempFileCleanup.h"

#include "WindowsText.h"
#include "wad/FilePaths.h"
#include "wad/TempNames.h"
#include "wad/WatchedPaths.h"

#include <mutex>
#include <windows.h>

namespace {

constinit WatchedPaths<wchar_t, 32768> g_watched; // the longest path Windows knows, in UTF-16 units

BOOL WINAPI RemoveWatchedFiles(DWORD) {
    g_watched.ForEachWatched([](const wchar_t* path) { ::DeleteFileW(path); });
    return FALSE; // the next handler, in the end the system's, ends the process as before
}

void InstallHandler() { ::SetConsoleCtrlHandler(RemoveWatchedFiles, TRUE); }

} // namespace

int WatchTempFile(const std::string& path) noexcept {
    static std::once_flag installed;
    try {
        std::call_once(installed, InstallHandler);
        std::wstring wide;
        if (!ToWide(path, wide)) return -1;
        return g_watched.Watch(wide);
    } catch (...) {
    }
    return -1;
}

void UnwatchTempFile(int slot) noexcept { g_watched.Unwatch(slot); }

// The console handler runs on a thread of its own, which nothing here can
// hold back; the guard only makes sure that it is installed.
TempFileCreation::TempFileCreation() noexcept {
    static std::once_flag installed;
    try {
        std::call_once(installed, InstallHandler);
    } catch (...) {
    }
}

TempFileCreation::~TempFileCreation() = default;

void RemoveStaleTempFiles(const std::string& target) noexcept {
    try {
        const std::string prefix = FolderPrefix(target);
        const std::string targetName = target.substr(prefix.size());
        std::wstring pattern;
        if (!ToWide(prefix + "*.tmp", pattern)) return;
        WIN32_FIND_DATAW entry{};
        const HANDLE search = ::FindFirstFileW(pattern.c_str(), &entry);
        if (search == INVALID_HANDLE_VALUE) return;
        FILETIME now{};
        ::GetSystemTimeAsFileTime(&now);
        const auto ticks = [](const FILETIME& t) {
            return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
        };
        const unsigned long long oldest = ticks(now) - 60ull * 10'000'000ull; // a minute, in 100 ns
        do {
            if (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
            const std::string name = ToUtf8(entry.cFileName);
            if (!IsEndedSavesLeftover(name, targetName, ticks(entry.ftLastWriteTime) < oldest)) continue;
            std::wstring path;
            if (ToWide(prefix + name, path)) ::DeleteFileW(path.c_str());
        } while (::FindNextFileW(search, &entry));
        ::FindClose(search);
    } catch (...) {
    }
}
