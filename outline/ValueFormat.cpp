#include "ValueFormat.h"

#include "wad/RotationEntry.h"

#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

char* WriteHexWord(std::uint16_t word, char* out) {
    *out++ = kHexDigits[(word >> 12) & 0xF];
    *out++ = kHexDigits[(word >> 8) & 0xF];
    *out++ = kHexDigits[(word >> 4) & 0xF];
    *out++ = kHexDigits[word & 0xF];
    return out;
}

char* WriteText(std::string_view text, char* out) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// An angle field in whole degrees: v * 90 / 256 = v * 45 / 128, rounded to
// the nearest integer with an exact half going to the even neighbour. Done in
// integers, so no floating-point rounding mode can change the result.
constexpr std::uint32_t FieldDegrees(std::uint32_t field) {
    const std::uint32_t scaled = field * 45u;
    std::uint32_t whole = scaled / 128u;
    const std::uint32_t rest = scaled % 128u;
    if (rest > 64u || (rest == 64u && (whole & 1u) != 0u)) ++whole;
    return whole;
}

// The three-character degree text of every 12-bit field (the 10-bit fields
// are its first quarter), as PadNumber(degrees, 3, '0') writes it: degrees
// above 999 keep only their last three digits. Rotation lines are the bulk of
// a full outline, so they are looked up rather than formatted.
using DegreeText = std::array<char, 3>;
constexpr std::array<DegreeText, 4096> MakeDegreeTexts() {
    std::array<DegreeText, 4096> texts{};
    for (std::uint32_t field = 0; field < texts.size(); ++field) {
        const std::uint32_t degrees = FieldDegrees(field) % 1000u;
        texts[field] = {static_cast<char>('0' + degrees / 100u), static_cast<char>('0' + degrees / 10u % 10u),
                        static_cast<char>('0' + degrees % 10u)};
    }
    return texts;
}
constexpr std::array<DegreeText, 4096> kDegreeTexts = MakeDegreeTexts();

char* WriteDegrees(std::uint32_t field, char* out) {
    const DegreeText& text = kDegreeTexts[field & 0xFFFu];
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

} // namespace

std::size_t PadNumberInto(std::int32_t number, std::uint8_t width, char fill, char* out) {
    const std::size_t kept = static_cast<std::size_t>(width) + (number < 0 ? 1u : 0u);
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    const std::size_t length = static_cast<std::size_t>(result.ptr - digits);
    // fill * kept followed by the digits, of which the last `kept` characters remain.
    if (length >= kept) {
        std::memcpy(out, result.ptr - kept, kept);
    } else {
        std::memset(out, fill, kept - length);
        std::memcpy(out + (kept - length), digits, length);
    }
    return kept;
}

std::string PadNumber(std::int32_t number, std::uint8_t width, char fill) {
    char text[kPadNumberCapacity];
    return std::string(text, PadNumberInto(number, width, fill, text));
}

std::size_t FormatWadValueInto(std::uint8_t kind, std::uint16_t first, std::uint16_t second, char* out) {
    char* p = out;
    switch (kind) {
    case 1:
        *p++ = '$';
        p = WriteHexWord(first, p);
        break;
    case 3:
        *p++ = '$';
        p = WriteHexWord(first, p);
        *p++ = 'x';
        p = WriteHexWord(second, p);
        break;
    case 11: {
        *p++ = '$';
        p = WriteHexWord(first, p);
        const RotationEntry entry = TakeRotationEntry(first, second);
        if (entry.Axis == RotationAxis::All) {
            *p++ = 'x';
            p = WriteHexWord(second, p);
            p = WriteText(" - X=", p);
            p = WriteDegrees(entry.XField(), p);
            p = WriteText(" Y=", p);
            p = WriteDegrees(entry.YField(), p);
            p = WriteText(" Z=", p);
            p = WriteDegrees(entry.ZField(), p);
            break;
        }
        // The blanks keep X, Y and Z in the same columns as the three-axis form.
        const std::uint32_t v = OutlineSingleAxisField(entry);
        p = WriteText("      - ", p);
        if (entry.Axis == RotationAxis::X) {
            p = WriteText("X=", p);
            p = WriteDegrees(v, p);
            p = WriteText("            ", p);
        } else if (entry.Axis == RotationAxis::Y) {
            p = WriteText("      Y=", p);
            p = WriteDegrees(v, p);
            p = WriteText("      ", p);
        } else {
            p = WriteText("            Z=", p);
            p = WriteDegrees(v, p);
        }
        break;
    }
    default:
        p = WriteText("unexpected info", p);
        break;
    }
    return static_cast<std::size_t>(p - out);
}

std::string FormatWadValue(std::uint8_t kind, std::uint16_t first, std::uint16_t second) {
    char text[kWadValueCapacity];
    return std::string(text, FormatWadValueInto(kind, first, second, text));
}
