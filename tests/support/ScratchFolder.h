#pragma once
// A folder of a test's own under the system's temporary folder. Its name is
// random and created exclusively, so two runs of the same test binary at once (say a
// normal and a sanitizer build) never share one.
#include <filesystem>
#include <string>
#include <vector>

// A path as the UTF-8 text the program's file functions take, and back: on
// Windows the path's own narrow form is in the ANSI code page instead.
std::string Utf8(const std::filesystem::path& path);
std::filesystem::path Utf8Path(const std::string& utf8);

class ScratchFolder {
public:
    ScratchFolder(); // throws std::runtime_error when no folder can be made
    // Removes the folder with everything in it, read-only subfolders included.
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The path of `name` inside the folder, as the string the file functions take.
    // Both are UTF-8, as everywhere in the program.
    std::string operator/(const std::string& name) const { return Utf8(path_ / Utf8Path(name)); }
    // Names of everything directly in the folder, sorted: shows what a save left behind.
    std::vector<std::string> Entries() const;

private:
    std::filesystem::path path_;
};

// Names of everything directly in `folder`, sorted.
std::vector<std::string> EntriesOf(const std::filesystem::path& folder);
