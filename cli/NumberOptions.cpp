#include "NumberOptions.h"

#include <cmath>
#include <cstdint>
#include <string>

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
        if (value > limit) return std::nullopt;
    }
    return value;
}

} // namespace

std::string IndexProblem(std::string_view text) {
    if (text.empty()) return "an empty value; an index is a whole number from 0";
    if (text.front() == '-' || text.front() == '+') return "'" + std::string(text) + "' has a sign; an index is a whole number from 0";
    if (!AllDigits(text)) return "'" + std::string(text) + "' is not a whole number of decimal digits";
    if (!DigitsValue(text, UINT32_MAX)) return std::string(text) + " is past the largest index, 4294967295";
    return {};
}

CLI::Validator IndexNumber() {
    return CLI::Validator([](const std::string& text) { return IndexProblem(text); }, "INDEX");
}

std::optional<double> ParseScale(std::string_view text, std::string& problem) {
    const std::string shown = "'" + std::string(text) + "'";
    if (const std::size_t slash = text.find('/'); slash != std::string_view::npos) {
        const std::string_view p = text.substr(0, slash), q = text.substr(slash + 1);
        const std::uint64_t top = AllDigits(p) ? DigitsValue(p, UINT32_MAX).value_or(0) : 0;
        const std::uint64_t bottom = AllDigits(q) ? DigitsValue(q, UINT32_MAX).value_or(0) : 0;
        if (top == 0 || bottom == 0) {
            problem = shown + " is no fraction p/q of whole numbers from 1 to 4294967295";
            return std::nullopt;
        }
        return static_cast<double>(top) / static_cast<double>(bottom);
    }
    // Digits, at most one point, at least one digit: no sign, exponent, blank, "inf" or "nan".
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const bool wholeOk = whole.empty() || AllDigits(whole);
    const bool fractionOk = fraction.empty() || AllDigits(fraction);
    if (!wholeOk || !fractionOk || (whole.empty() && fraction.empty())) {
        problem = text.empty() ? std::string("an empty value; a scale is a positive number or p/q")
                               : shown + " is no positive decimal number or p/q";
        return std::nullopt;
    }
    const double value = std::stod(std::string(text.empty() || text.front() == '.' ? "0" : "") + std::string(text));
    if (!(value > 0) || !std::isfinite(value)) {
        problem = shown + " is not positive and finite";
        return std::nullopt;
    }
    return value;
}

CLI::Validator ScaleNumber() {
    return CLI::Validator(
        [](const std::string& text) {
            std::string problem;
            ParseScale(text, problem);
            return problem;
        },
        "SCALE");
}
