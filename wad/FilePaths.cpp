/*
 * Cuts paths by their text alone, never asking the file system what exists.
 */
#include "FilePaths.h"

namespace {

#ifdef _WIN32
constexpr const char* kSeparators = "/\\";
#else
constexpr const char* kSeparators = "/";
#endif

} // namespace

std::string FolderPrefix(const std::string& path) {
    const std::size_t separator = path.find_last_of(kSeparators);
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string FolderOf(const std::string& path) {
    const std::string prefix = FolderPrefix(path);
    if (prefix.empty()) return ".";
    // A lone separator is the root, so it stays: "/a" gives "/", while "/x/a" gives "/x".
    return prefix.size() == 1 ? prefix : prefix.substr(0, prefix.size() - 1);
}

// The closing slashes keep a path such as "/process/a" from matching.
bool IsDescriptorPath(const std::string& path) { return path.starts_with("/proc/") || path.starts_with("/dev/fd/"); }
