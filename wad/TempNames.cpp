#include "TempNames.h"

#include "FilePaths.h"

#include <random>

namespace {

std::string RandomTag() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::string tag(8, ' ');
    for (char& c : tag) c = kLetters[generator() % (sizeof kLetters - 1)];
    return tag;
}

} // namespace

std::string TempPathFor(const std::string& target) {
    const std::string folder = FolderPrefix(target);
    std::string base = target.substr(folder.size());
    if (base.size() > 200) {
        std::size_t cut = 200;
        while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut; // keep UTF-8 whole
        base.resize(cut);
    }
    return folder + "." + base + "." + RandomTag() + ".tmp";
}
