/*
 * Turns option text into numbers, or into a sentence that says why it is refused. The index and
 * object checks return the problem as text, empty when the value is good, which is the form a
 * CLI11 validator works with. The scale parser returns the value itself and fills a problem only
 * when there is none. ObjectProblem falls back on IndexProblem, and both index and scale rest on
 * the same plain digit test.
 */
#include "NumberOptions.h"

#include "session/ExportOperation.h"
#include "wad/SlotNames.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (!IsDigit(c)) return false;
    return true;
}

// The value of a run of digits, or nothing past `limit`.
std::optional<std::uint64_t> DigitsValue(std::string_view digits, std::uint64_t limit) {
    std::uint64_t value = 0;
    for (const char c : digits) {
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Tested after each digit, so value is at most limit before the next multiplication. With
        // UINT32_MAX the product stays far inside 64 bits, and 4294967296 is refused at its last
        // digit.
        if (value > limit) return std::nullopt;
    }
    return value;
}

} // namespace

std::string IndexProblem(std::string_view text) {
    if (text.empty()) return "an empty value; an index is a whole number from 0";
    if (text.front() == '-' || text.front() == '+') return "'" + std::string(text) + "' has a sign; an index is a whole number from 0";
    if (!AllDigits(text)) return "'" + std::string(text) + "' is not a whole number of decimal digits";
    // DigitsValue subtracts '0' unchecked, so it relies on the digit test above. Leading zeros
    // pass: 007 is 7.
    if (!DigitsValue(text, UINT32_MAX)) return std::string(text) + " is past the largest index, 4294967295";
    return {};
}

CLI::Validator IndexNumber() {
    return CLI::Validator([](const std::string& text) { return IndexProblem(text); }, "INDEX");
}

std::string ObjectProblem(std::string_view text) {
    // The first character picks the rule: "8x" is judged as an index, "lara_skin" as a slot name,
    // and an empty text goes to IndexProblem for its message.
    const bool letter = !text.empty() && ((text.front() >= 'A' && text.front() <= 'Z') ||
                                          (text.front() >= 'a' && text.front() <= 'z'));
    if (!letter) return IndexProblem(text);
    if (HasSlotNameShape(text)) return {};
    return "'" + std::string(text) +
           "' is neither an index nor a slot name (a letter, then letters, digits and underscores)";
}

CLI::Validator IndexOrSlotName() {
    return CLI::Validator([](const std::string& text) { return ObjectProblem(text); }, "INDEX|NAME");
}

namespace {

// A positive decimal: digits with at most one point, a digit on one side of
// it at least; no sign, exponent, blank, "inf" or "nan".
std::optional<double> PositiveDecimal(std::string_view text) {
    const std::size_t point = text.find('.');
    // Without a point, point is npos and the whole text lands here. A second point stays in the
    // fraction and fails AllDigits: "1.2.3" splits into "1" and "2.3".
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    if ((!whole.empty() && !AllDigits(whole)) || (!fraction.empty() && !AllDigits(fraction)) ||
        (whole.empty() && fraction.empty()))
        return std::nullopt;
    // Filling the missing side with a zero makes ".25" into "0.25" and "2." into "2.0", so
    // from_chars sees one form only.
    const std::string plain = (whole.empty() ? std::string("0") : std::string(whole)) + "." +
                              (fraction.empty() ? std::string("0") : std::string(fraction));
    double value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value, std::chars_format::fixed);
    // Zero is refused here, and so is a number outside the range of a double, for which from_chars
    // sets an error.
    if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value) || !(value > 0))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<double> ParseScale(std::string_view text, std::string& problem) {
    const std::size_t slash = text.find('/');
    const std::optional<double> p = PositiveDecimal(text.substr(0, slash));
    // A text without a slash is divided by 1. In "1/2/3" the divisor is "2/3", which
    // PositiveDecimal refuses.
    const std::optional<double> q =
        slash == std::string_view::npos ? std::optional<double>(1) : PositiveDecimal(text.substr(slash + 1));
    // The quotient needs its own test, since two finite positive numbers can still overflow or
    // reach zero when divided. "1/1024" gives 0.0009765625.
    if (p && q && std::isfinite(*p / *q) && *p / *q > 0) {
        if (ScaleKeepsCoordinatesFinite(*p / *q)) return *p / *q;
        problem = "'" + std::string(text) +
                  "' is too large a scale: a coordinate 2^31 units from its origin would be past the largest "
                  "number a glTF file holds";
        return std::nullopt;
    }
    problem = (text.empty() ? std::string("an empty value") : "'" + std::string(text) + "' is no scale") +
              "; a scale is a positive decimal or a fraction p/q of two, such as 1/1024 or 0.001";
    return std::nullopt;
}

CLI::Validator ScaleNumber() {
    return CLI::Validator(
        [](const std::string& text) {
            // ParseScale leaves this empty on success, which CLI11 takes as a pass. The number is
            // dropped here, so the option still holds its text.
            std::string problem;
            ParseScale(text, problem);
            return problem;
        },
        "SCALE");
}
