/*
 * Reads a user's list of animation indexes in two steps. ParseAnimationChoice checks the text and
 * keeps it as ranges, a single index being a range of one; ChosenAnimations then takes the
 * movable's count, refuses what does not exist and expands the rest. Index does the digit checks
 * for both ends of a range.
 */
#include "ExportChoices.h"

#include "wad/NumberText.h"
#include "wad/PellomarError.h"

#include <algorithm>

namespace {

// An index of a movable's animations: at most 9 digits, far past any table a
// WAD can hold, so that the number itself never overflows.
constexpr std::size_t kMostDigits = 9;

std::int64_t Index(std::string_view item, std::string_view text) {
    if (item.empty()) throw PellomarError("the animation list \"" + std::string(text) + "\" has an empty item");
    if (!std::all_of(item.begin(), item.end(), [](char c) { return c >= '0' && c <= '9'; }))
        throw PellomarError("the animation list \"" + std::string(text) + "\" holds \"" + std::string(item) +
                            "\": write indexes (from 0) and ranges such as 0,5,100-110");
    // Leading zeros count as digits too, so "0000000001" is refused.
    if (item.size() > kMostDigits)
        throw PellomarError("the animation list \"" + std::string(text) + "\" holds " + std::string(item) +
                            ", far past any movable's animations");
    std::int64_t v = 0;
    for (char c : item) v = v * 10 + (c - '0');
    return v;
}

} // namespace

AnimationChoice ParseAnimationChoice(std::string_view text) {
    if (text.empty()) throw PellomarError("the animation list is empty: write indexes (from 0) and ranges such as 0,5,100-110");
    AnimationChoice out;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string_view item = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
        const std::size_t dash = item.find('-');
        // Without a dash, substr(0, npos) is the whole item. "-5" leaves an empty first part and
        // "1-2-3" leaves "2-3" as its second, so Index refuses both.
        const std::int64_t first = Index(item.substr(0, dash), text);
        const std::int64_t last = dash == std::string_view::npos ? first : Index(item.substr(dash + 1), text);
        if (last < first)
            throw PellomarError("the animation list \"" + std::string(text) + "\" holds the range " + std::string(item) +
                                ", which ends before it starts");
        out.Ranges.emplace_back(first, last);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return out;
}

std::vector<std::int64_t> ChosenAnimations(const AnimationChoice& choice, std::int64_t count) {
    std::int64_t past = -1;
    // max(first, count) is a range's first missing index: with 10 animations, 5-12 gives 10 and
    // 20-25 gives 20, and the smaller is reported whatever the order of the ranges.
    for (const auto& [first, last] : choice.Ranges)
        if (last >= count && (past < 0 || std::max(first, count) < past)) past = std::max(first, count);
    if (past >= 0)
        throw PellomarError("the chosen animation " + Num(past) + " does not exist: the movable has " +
                            (count == 0 ? std::string("no animations") : Num(count) + " (0 to " + Num(count - 1) + ")"));
    std::vector<std::int64_t> out;
    for (const auto& [first, last] : choice.Ranges)
        for (std::int64_t a = first; a <= last; ++a) out.push_back(a);
    // unique drops only equal neighbours, so the sort must come first: 5,3-5 expands to 5,3,4,5
    // and ends as 3,4,5.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}
