/*
 * Converts between UTF-8 and UTF-16 with two system calls each way, one to measure and one to fill
 * a string of that length. ToWide reports failure through errno, ToUtf8 only by an empty result.
 */
#include "WindowsText.h"

#include <cerrno>
#include <climits>
#include <windows.h>

bool ToWide(const std::string& utf8, std::wstring& wide) {
    wide.clear();
    // The system call fails on a zero length, so empty text is answered here.
    if (utf8.empty()) return true;
    if (utf8.size() > INT_MAX) {
        errno = ENAMETOOLONG;
        return false;
    }
    const int size = static_cast<int>(utf8.size());
    const int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (length <= 0) {
        errno = EINVAL;
        return false;
    }
    wide.resize(static_cast<std::size_t>(length));
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), length);
    return true;
}

std::string ToUtf8(const std::wstring& wide) {
    // A UTF-16 unit takes at most three UTF-8 bytes, so the length fits an int.
    if (wide.empty() || wide.size() > INT_MAX / 3) return {};
    const int size = static_cast<int>(wide.size());
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return {};
    std::string utf8(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}
