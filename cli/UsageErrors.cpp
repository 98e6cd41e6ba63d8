/*
 * Goes over a refused command line a second time to find more faults than the one the parser
 * stopped at. UsageFaults collects the options in force, matches the words of the line against
 * them, stepping over the values that follow, and then looks for repeats. The parser's message is
 * added last unless it tells the same. NearestName supplies the suggestions, for options here and
 * for command names in RunCommand.
 */
#include "UsageErrors.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <string_view>

namespace {

// Edits (insert, delete, replace, swap of neighbours) from a to b.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    // d[i][j] is the distance between the first i characters of a and the first j of b. Row and
    // column zero stand for an empty text, where the distance is the length of the other one.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Two swapped neighbours cost one edit instead of two replacements. For "fxi" and
            // "fix", d[3][3] becomes d[1][1] + 1 = 1.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

// Tells a negative number such as -80 or -.5 from an option, so that it is not reported as
// unknown. A lone minus sign is no number.
bool IsNumber(std::string_view text) {
    if (text.size() < 2 || text[0] != '-') return false;
    return std::all_of(text.begin() + 1, text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

// The options that may follow on the line: the command's and, as the
// program's options fall through to it, the program's.
std::vector<const CLI::Option*> OptionsOf(const CLI::App& app, const CLI::App* command) {
    // Options without a short or long name are left out: Spelled and the matching below need a
    // name to work with.
    auto named = [](const CLI::Option* option) { return option->nonpositional(); };
    std::vector<const CLI::Option*> options = app.get_options(named);
    if (command) {
        const std::vector<const CLI::Option*> own = command->get_options(named);
        options.insert(options.end(), own.begin(), own.end());
    }
    return options;
}

// The option a word of the line names ("--out=x" names "--out", "-ox" names
// "-o" when -o takes a value), or null.
const CLI::Option* Named(const std::vector<const CLI::Option*>& options, std::string_view word) {
    const bool isLong = word.starts_with("--");
    // CLI11 keeps names without their dashes, so these are cut off. In "--out=x" the equals sign
    // is at 5, and 5 - 2 = 3 characters from position 2 give "out"; "-ox" gives "o".
    const std::string_view name = isLong ? word.substr(2, word.find('=') == std::string_view::npos
                                                                ? std::string_view::npos
                                                                : word.find('=') - 2)
                                         : word.substr(1, 1);
    for (const CLI::Option* option : options) {
        const std::vector<std::string>& names = isLong ? option->get_lnames() : option->get_snames();
        if (std::find(names.begin(), names.end(), name) == names.end()) continue;
        if (!isLong && word.size() > 2 && option->get_type_size_max() == 0) return nullptr; // "-ox" for a flag -o
        return option;
    }
    return nullptr;
}

// Prefers the long name, so a repeated -o is reported as --output. The option must have at least
// one name, because front() of an empty list is undefined.
std::string Spelled(const CLI::Option& option) {
    return option.get_lnames().empty() ? "-" + option.get_snames().front() : "--" + option.get_lnames().front();
}

} // namespace

// Only the first word without a leading dash counts. If it is no command the answer is null, even
// when a later word would match.
const CLI::App* NamedCommand(const CLI::App& app, int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word.starts_with('-')) continue;
        for (const CLI::App* command : app.get_subcommands({}))
            if (command->get_name() == word) return command;
        return nullptr;
    }
    return nullptr;
}

std::string NearestName(const std::string& typed, const std::vector<std::string>& names) {
    std::string best;
    std::size_t bestDistance = 0;
    for (const std::string& name : names) {
        const std::size_t distance = EditDistance(typed, name);
        // The first name is taken whatever its distance. After that only a smaller distance wins,
        // so among equals the earliest stays.
        if (best.empty() || distance < bestDistance) {
            best = name;
            bestDistance = distance;
        }
    }
    // A slip changes a few letters, never most of the word.
    const std::size_t allowed = std::max<std::size_t>(1, std::min(typed.size(), best.size()) / 3);
    return !best.empty() && bestDistance <= allowed ? best : std::string();
}

std::vector<std::string> UsageFaults(const CLI::App& app, const CLI::App* command, int argc, const char* const* argv,
                                     const CLI::ParseError& parserError) {
    const std::vector<const CLI::Option*> options = OptionsOf(app, command);
    std::vector<std::string> spellings;
    for (const CLI::Option* option : options) {
        // The dashes are put back because the suggestions are compared with words as typed, dashes
        // included.
        for (const std::string& name : option->get_lnames()) spellings.push_back("--" + name);
        for (const std::string& name : option->get_snames()) spellings.push_back("-" + name);
    }

    std::vector<std::string> faults;
    std::map<const CLI::Option*, int> given;
    std::vector<const CLI::Option*> order;
    bool unknown = false;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--") break; // the rest are inputs
        // A lone "-" is a file name for standard input or output, so it is passed over like the
        // other words that are no options.
        if (word.size() < 2 || word[0] != '-' || IsNumber(word)) continue;
        const CLI::Option* option = Named(options, word);
        if (!option) {
            unknown = true;
            // Cutting at the equals sign keeps a long value from adding to the distance:
            // "--ouput=x" is compared as "--ouput".
            const std::string name = word.substr(0, word.find('='));
            const std::string nearest = NearestName(name, spellings);
            faults.push_back("unknown option '" + name + "'" +
                             (nearest.empty() ? std::string() : " (did you mean '" + nearest + "'?)"));
            continue;
        }
        // The map is sorted by pointer, so the order in which options first appeared is kept
        // separately for the messages.
        if (given[option]++ == 0) order.push_back(option);
        // Its value is the next word, unless written into this one.
        const bool joined = word.find('=') != std::string::npos || (word[1] != '-' && word.size() > 2);
        // "--output=x" and "-ox" carry their value, while "-o x" leaves it in the next word.
        // Without this step a value that begins with a dash would be judged as an option itself.
        if (option->get_type_size_max() > 0 && !joined) ++i;
    }
    bool repeated = false;
    for (const CLI::Option* option : order) {
        const int count = given[option];
        // A flag, an option that takes several values, or one whose policy settles repeats in some
        // other way may be given more than once; only what CLI11 itself would reject is reported.
        if (count < 2 || option->get_type_size_max() == 0 || option->get_items_expected_max() != 1 ||
            option->get_multi_option_policy() != CLI::MultiOptionPolicy::Throw)
            continue;
        repeated = true;
        faults.push_back("option " + Spelled(*option) + " given " + std::to_string(count) +
                         " times; it takes one value");
    }

    // The parser's complaint, unless it is about what was said already:
    // the words an unknown option left over, or a repeated option.
    const bool sameFault = (unknown && dynamic_cast<const CLI::ExtrasError*>(&parserError)) ||
                           (repeated && dynamic_cast<const CLI::ArgumentMismatch*>(&parserError));
    // The result cannot be empty: the parser's message is dropped only when an unknown or a
    // repeated option has already put a fault in the list.
    if (!sameFault || faults.empty()) faults.push_back(parserError.what());
    return faults;
}
