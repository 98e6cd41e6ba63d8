// Removing temporary files when the console closes the program (Ctrl+C,
// Ctrl+Break, the window closed, log-off), and the leftovers of killed saves,
// with the Windows calls. The console handler runs on a thread of its own and
// only reads fixed storage and calls DeleteFileW.
#include "wad/TempFileCleanup.h"

#include "wad/FilePaths.h"
#include "wad/TempNames.h"

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>

namespace {

constexpr int kSlots = 16;
constexpr int kPathChars = 32768; // the longest path Windows knows

enum SlotState : int { kFree = 0, kFilling = 1, kArmed = 2 };

struct Slot {
    std::atomic<int> state{kFree};
    wchar_t path[kPathChars];
};

Slot g_slots[kSlots];

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

std::string Utf8(const wchar_t* wide) {
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string utf8(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), n, nullptr, nullptr);
    utf8.resize(static_cast<std::size_t>(n - 1));
    return utf8;
}

BOOL WINAPI RemoveWatchedFiles(DWORD) {
    for (Slot& slot : g_slots)
        if (slot.state.load(std::memory_order_acquire) == kArmed) ::DeleteFileW(slot.path);
    return FALSE; // the default handler ends the process, as it would have without us
}

} // namespace

int WatchTempFile(const std::string& path) noexcept {
    static std::once_flag installed;
    try {
        std::call_once(installed, [] { ::SetConsoleCtrlHandler(RemoveWatchedFiles, TRUE); });
        const std::wstring wide = Wide(path);
        if (wide.empty() || wide.size() >= kPathChars) return -1;
        for (int i = 0; i < kSlots; ++i) {
            int expected = kFree;
            if (!g_slots[i].state.compare_exchange_strong(expected, kFilling, std::memory_order_acq_rel)) continue;
            wide.copy(g_slots[i].path, wide.size());
            g_slots[i].path[wide.size()] = L'\0';
            g_slots[i].state.store(kArmed, std::memory_order_release);
            return i;
        }
    } catch (...) {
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
        WIN32_FIND_DATAW found;
        const HANDLE search = ::FindFirstFileW(Wide(prefix + ".*.tmp").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return;
        FILETIME now;
        ::GetSystemTimeAsFileTime(&now);
        const auto ticks = [](const FILETIME& t) { return (ULONGLONG{t.dwHighDateTime} << 32) | t.dwLowDateTime; };
        const ULONGLONG oldest = ticks(now) - ULONGLONG{60} * 10'000'000; // 100 ns ticks
        do {
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
            if (!IsTempNameOf(Utf8(found.cFileName), targetName)) continue;
            if (ticks(found.ftLastWriteTime) < oldest) ::DeleteFileW(Wide(prefix + Utf8(found.cFileName)).c_str());
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    } catch (...) {
    }
}
