#include "TempNames.h"

#include "FilePaths.h"

#include <random>
#include <string_view>

namespace {

constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kTagLength = 8;
constexpr char kSuffix[] = ".tmp";

std::string RandomTag() {
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::string tag(kTagLength, ' ');
    for (char& c : tag) c = kLetters[generator() % (sizeof kLetters - 1)];
    return tag;
}

// "." and the target's name, cut so that the whole name stays a valid file name, and ".".
std::string Prefix(std::string base) {
    if (base.size() > 200) {
        std::size_t cut = 200;
        while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut; // keep UTF-8 whole
        base.resize(cut);
    }
    return "." + base + ".";
}

} // namespace

std::string TempPathFor(const std::string& target) {
    const std::string folder = FolderPrefix(target);
    return folder + Prefix(target.substr(folder.size())) + RandomTag() + kSuffix;
}

bool IsTempNameOf(const std::string& name, const std::string& targetName) {
    const std::string prefix = Prefix(targetName);
    const std::string_view suffix = kSuffix;
    if (name.size() != prefix.size() + kTagLength + suffix.size()) return false;
    if (!name.starts_with(prefix) || !name.ends_with(suffix)) return false;
    for (std::size_t i = prefix.size(); i < prefix.size() + kTagLength; ++i)
        if (std::string_view(kLetters).find(name[i]) == std::string_view::npos) return false;
    return true;
}
