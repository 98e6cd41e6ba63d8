#include "support/ScratchFolder.h"

#include <algorithm>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// A test may take the owner's rights away from a folder it made (to show a
// refused save); give them back, all the way down, so that it can be removed.
void RestoreOwnerRights(const fs::path& folder) {
    std::error_code ignored;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (fs::directory_iterator it(folder, ignored), end; it != end; it.increment(ignored))
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) RestoreOwnerRights(it->path());
}

} // namespace

ScratchFolder::ScratchFolder() {
    // A random name, created exclusively: create_directory fails on one that exists.
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 generator{std::random_device{}()};
    const fs::path temp = fs::temp_directory_path();
    std::error_code error;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = "pellomar-test-";
        for (int i = 0; i < 10; ++i) name += kLetters[generator() % (sizeof kLetters - 1)];
        if (fs::create_directory(temp / name, error)) {
            path_ = temp / name;
            return;
        }
        if (error) break;
    }
    throw std::runtime_error("cannot make a scratch folder in " + temp.string() + ": " + error.message());
}

ScratchFolder::~ScratchFolder() {
    RestoreOwnerRights(path_);
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::vector<std::string> ScratchFolder::Entries() const { return EntriesOf(path_); }

std::vector<std::string> EntriesOf(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(Utf8(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

fs::path Utf8Path(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }
