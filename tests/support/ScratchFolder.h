#pragma once
// A folder of a test's own under the system's temporary folder. Its name is
// made unique by mkdtemp, so two runs of the same test binary at once (say a
// normal and a sanitizer build) never share one.
#include <filesystem>
#include <string>
#include <vector>

class ScratchFolder {
public:
    ScratchFolder(); // throws std::runtime_error when no folder can be made
    // Removes the folder with everything in it, read-only subfolders included.
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The path of `name` inside the folder, as the string the file functions take.
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    // Names of everything directly in the folder, sorted: shows what a save left behind.
    std::vector<std::string> Entries() const;

private:
    std::filesystem::path path_;
};

// Names of everything directly in `folder`, sorted.
std::vector<std::string> EntriesOf(const std::filesystem::path& folder);
