/*
 * Translates between slot numbers and names over two fixed tables: a number indexes its table
 * directly, while a name is searched for from the front, ignoring ASCII case.
 */
#include "SlotNames.h"

#include <algorithm>

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// The sizes are compared first because std::equal reads as many characters of b as a has.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Upper(x) == Upper(y); });
}

template <std::size_t N>
std::string_view NameAt(const std::array<std::string_view, N>& names, std::int64_t number) {
    // The range is tested while the number is still signed, so -1 gives an empty name instead of
    // becoming a huge index.
    return number >= 0 && number < std::int64_t(N) ? names[std::size_t(number)] : std::string_view();
}

template <std::size_t N>
std::optional<std::size_t> NumberOf(const std::array<std::string_view, N>& names, std::string_view name) {
    // Text such as "12" or "" is turned away before the search, so it can't match even a blank
    // table entry.
    if (!HasSlotNameShape(name)) return std::nullopt;
    // The lowest number wins if a table repeats a name.
    for (std::size_t i = 0; i < N; ++i)
        if (SameIgnoringCase(names[i], name)) return i;
    return std::nullopt;
}

} // namespace

std::string_view MovableSlotName(std::int64_t objectId) { return NameAt(slotnames::kMovableNames, objectId); }
std::string_view StaticSlotName(std::int64_t idObj) { return NameAt(slotnames::kStaticNames, idObj); }

std::optional<std::uint32_t> MovableSlotOf(std::string_view name) {
    const auto number = NumberOf(slotnames::kMovableNames, name);
    return number ? std::optional<std::uint32_t>(std::uint32_t(*number)) : std::nullopt;
}

std::optional<std::int32_t> StaticSlotOf(std::string_view name) {
    const auto number = NumberOf(slotnames::kStaticNames, name);
    return number ? std::optional<std::int32_t>(std::int32_t(*number)) : std::nullopt;
}

bool HasSlotNameShape(std::string_view text) {
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    // Emptiness is tested first, since front() on an empty view is undefined.
    if (text.empty() || !letter(text.front())) return false;
    return std::all_of(text.begin(), text.end(),
                       [&](char c) { return letter(c) || (c >= '0' && c <= '9') || c == '_'; });
}
