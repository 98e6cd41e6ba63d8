/*
 * Turns typed text into a whole number that fits a field's integer type. ValueInRange parses
 * through ParseInteger, which answers none for bad text, and turns either failure into a refusal
 * naming the path.
 */
#include "FieldValueText.h"

#include <cctype>
#include <charconv>

namespace {
std::string Num(std::int64_t v) { return std::to_string(v); }
} // namespace

std::string_view Trim(std::string_view t) {
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
    return t;
}

// A whole number: decimal with an optional sign, or hexadecimal after "0x" or "$".
std::optional<std::int64_t> ParseInteger(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // A bare "0x" has no digits, so it stays decimal and fails at the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    } else if (!text.empty() && text[0] == '$') {
        base = 16;
        text.remove_prefix(1);
    }
    // The sign comes before the prefix and only once: "-0x10" gives -16, while "--5" and "0x-5"
    // stop here.
    if (text.empty() || !std::isalnum(static_cast<unsigned char>(text[0]))) return std::nullopt;
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // Trailing characters refuse the whole text, as in "12a". The 2^62 limit keeps the cast and
    // the negation within int64.
    if (error != std::errc() || end != text.data() + text.size() || magnitude > (std::uint64_t{1} << 62))
        return std::nullopt;
    const auto value = static_cast<std::int64_t>(magnitude);
    return negative ? -value : value;
}

std::string IntegerType::Name() const { return Num(8 * Size) + "-bit " + (Signed ? "signed" : "unsigned"); }

std::int64_t ValueInRange(const EditPath& path, std::string_view text, IntegerType type) {
    const std::optional<std::int64_t> value = ParseInteger(text);
    if (!value)
        RefuseEdit(path, "\"" + std::string(Trim(text)) + "\" is not a whole number (decimal, or hexadecimal after 0x or $)");
    // The value is compared, not its bit pattern: "0xFF" is 255, refused by a signed 8-bit field
    // (-128 to 127).
    if (*value < type.Min() || *value > type.Max())
        RefuseEdit(path, Num(*value) + " is outside the range of its " + type.Name() + " field: " + Num(type.Min()) +
                         " to " + Num(type.Max()));
    return *value;
}
