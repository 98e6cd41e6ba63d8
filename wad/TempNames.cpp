#include "TempNames.h"

#include "FilePaths.h"
#include "Processes.h"

#include <random>
#include <string_view>

namespace {

constexpr std::string_view kTagLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kTagLength = 8;
constexpr std::string_view kMark = "pellomar-";
constexpr std::string_view kSuffix = ".tmp";
constexpr std::size_t kLongestBase = 180; // of the target's name, in bytes
constexpr std::size_t kLongestHost = 40;

std::string RandomTag() {
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::string tag(kTagLength, ' ');
    for (char& c : tag) c = kTagLetters[generator() % kTagLetters.size()];
    return tag;
}

// A UTF-8 text cut to at most `bytes`, never inside a character.
std::string CutUtf8(std::string text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    std::size_t cut = bytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    return text;
}

// "." and the target's name, cut so that the whole name stays a valid file name, and ".".
// Appended piece by piece: GCC 12's -Wrestrict misfires on a literal + temporary string at -O3.
std::string Prefix(const std::string& base) {
    std::string prefix(1, '.');
    prefix += CutUtf8(base, kLongestBase);
    prefix += '.';
    return prefix;
}

// The host as it goes into a name: letters, digits, '.' and '_' only, so
// that it holds no separator of the mark or the path; "host" when unknown.
std::string HostForName() {
    std::string host = ThisHostName().substr(0, kLongestHost);
    for (char& c : host) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.';
        if (!plain) c = '_';
    }
    return host.empty() ? std::string("host") : host;
}

// Asked once: the cleanup compares it with every marked name in a folder.
const std::string& HostInName() {
    static const std::string host = HostForName();
    return host;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

std::string TempPathFor(const std::string& target) {
    const std::string folder = FolderPrefix(target);
    return folder + Prefix(target.substr(folder.size())) + std::string(kMark) + HostInName() + "-" +
           std::to_string(ThisProcessId()) + "-" + RandomTag() + std::string(kSuffix);
}

std::optional<TempMark> TempMarkOf(const std::string& name, const std::string& targetName) {
    const std::string prefix = Prefix(targetName) + std::string(kMark);
    if (!name.starts_with(prefix) || !name.ends_with(kSuffix)) return std::nullopt;
    // What is between: "<host>-<pid>-<tag>", read from its end.
    std::string_view rest(name);
    rest.remove_prefix(prefix.size());
    rest.remove_suffix(kSuffix.size());
    if (rest.size() < kTagLength + 1) return std::nullopt;
    const std::string_view tag = rest.substr(rest.size() - kTagLength);
    for (const char c : tag)
        if (kTagLetters.find(c) == std::string_view::npos) return std::nullopt;
    rest.remove_suffix(kTagLength);
    if (!rest.ends_with('-')) return std::nullopt;
    rest.remove_suffix(1);
    std::size_t digits = 0;
    while (digits < rest.size() && IsDigit(rest[rest.size() - 1 - digits])) ++digits;
    if (digits == 0 || digits > 10 || digits == rest.size()) return std::nullopt;
    TempMark mark;
    for (const char c : rest.substr(rest.size() - digits)) mark.Pid = mark.Pid * 10 + static_cast<std::uint64_t>(c - '0');
    rest.remove_suffix(digits);
    if (!rest.ends_with('-') || rest.size() < 2) return std::nullopt;
    rest.remove_suffix(1);
    mark.Host = std::string(rest);
    return mark;
}

bool IsEndedSavesLeftover(const std::string& name, const std::string& targetName, bool olderThanAMinute) {
    const std::optional<TempMark> mark = TempMarkOf(name, targetName);
    if (!mark) return false;
    if (mark->Host != HostInName()) return olderThanAMinute;
    return !ProcessRuns(mark->Pid);
}
