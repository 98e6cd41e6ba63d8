/*
 * Turns a rotation entry into its outline text and back. Reading gathers hexadecimal words and
 * typed degrees token by token, then settles which decide: angles win over words, and the words,
 * or else the current entry, lend the exact bits of a field that already shows the typed angle.
 * That matters because several field values show the same whole degree, so converting degrees
 * without a base could shift bits the text did not mean to touch. Nothing is kept between calls,
 * and the code relies on RefuseEdit not returning.
 */
#include "RotationText.h"

#include "outline/ValueFormat.h"
#include "FieldValueText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <optional>

namespace {

std::string Num(std::int64_t v) { return std::to_string(v); }

// Whole degrees of an angle field, as the outline's text rounds them.
std::uint32_t FieldDegrees(std::uint32_t field) {
    // A full circle is 1024 steps, so the degrees are field * 360 / 1024 = field * 45 / 128,
    // worked in integers: field 799 gives 35955 / 128 = 280 rest 115, rounded up to 281.
    const std::uint32_t scaled = field * 45u;
    std::uint32_t whole = scaled / 128u;
    const std::uint32_t rest = scaled % 128u;
    // An exact half goes to the even degree: field 64 gives 22 rest 64 and stays 22, field 192
    // gives 67 rest 64 and becomes 68.
    if (rest > 64u || (rest == 64u && (whole & 1u) != 0u)) ++whole;
    return whole;
}

// The degrees as the line shows them: three digits, the last ones kept.
std::uint32_t ShownDegrees(std::uint32_t field) { return FieldDegrees(field) % 1000u; }

// An unset axis was not given, or is not the one a single-axis entry turns about; zero degrees is
// a value like any other.
struct Angles {
    std::optional<std::int64_t> Axis[3]; // X, Y, Z in degrees as typed
    int Given() const { return int(Axis[0].has_value()) + int(Axis[1].has_value()) + int(Axis[2].has_value()); }
};

Angles ShownAngles(const RotationEntry& e) {
    Angles a;
    if (e.Axis == RotationAxis::All) {
        a.Axis[0] = ShownDegrees(e.XField());
        a.Axis[1] = ShownDegrees(e.YField());
        a.Axis[2] = ShownDegrees(e.ZField());
    } else {
        // X, Y and Z count from 1 in RotationAxis, so one less is the place in the array.
        a.Axis[static_cast<int>(e.Axis) - 1] = ShownDegrees(OutlineSingleAxisField(e));
    }
    return a;
}

// Unset axes count as well, so a lone X differs from a three-axis entry that shows the same X.
bool SameAngles(const Angles& a, const Angles& b) {
    for (int i = 0; i < 3; ++i)
        if (a.Axis[i] != b.Axis[i]) return false;
    return true;
}

// The field of `bits` that shows `degrees`; `kept` when it shows them already.
std::uint32_t FieldOfDegrees(const EditPath& path, char axis, std::int64_t degrees, int bits,
                             std::optional<std::uint32_t> kept) {
    const std::uint32_t most = (1u << bits) - 1u;
    // Comes before the range check and the search. A field of 22 shows 8 degrees, but the search
    // below gives 23 for 8, so retyping the line would change the entry. A 12-bit field of 4095 is
    // 1440 degrees but shows 440, and a typed 440 keeps it.
    if (kept && ShownDegrees(*kept) == degrees) return *kept;
    if (degrees < 0 || degrees > FieldDegrees(most))
        RefuseEdit(path, std::string(1, axis) + "=" + Num(degrees) + " is outside what a " + Num(bits) +
                         "-bit angle holds: 0 to " + Num(FieldDegrees(most)) + " degrees");
    // The inverse of field * 45 / 128, rounded: 281 degrees give 71981 / 90 = 799. The cap matters
    // at the top, where 360 degrees give 1024 although a 10-bit field ends at 1023, which also
    // rounds to 360. The loops below move a guess that landed beside the wanted degree.
    std::uint32_t f = std::min<std::uint32_t>(static_cast<std::uint32_t>((degrees * 256 + 45) / 90), most);
    while (f > 0 && FieldDegrees(f) > degrees) --f;
    while (f < most && FieldDegrees(f) < degrees) ++f;
    return f;
}

bool IsHex(std::string_view t) {
    return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}
// Callers pass four digits that IsHex has accepted, so the value fits 16 bits and the result of
// from_chars needs no test.
std::uint16_t HexWord(std::string_view t) {
    std::uint16_t v = 0;
    std::from_chars(t.data(), t.data() + t.size(), v, 16);
    return v;
}

} // namespace

std::string RotationText(const RotationEntry& e) { return FormatWadValue(11, e.First, e.Second); }

RotationEntry ParseRotation(const EditPath& path, std::string_view text, const RotationEntry& current) {
    std::optional<RotationEntry> hex;
    Angles typed;
    std::size_t at = 0;
    const std::string_view usage =
        "write the entry as the line shows it: \"$WORD\" or \"$WORDxWORD\" in hexadecimal, or its angles in "
        "degrees: \"X=.. Y=.. Z=..\" for all three axes, or one of \"X=..\", \"Y=..\", \"Z=..\" for a single axis";
    // A lone dash is skipped, so the outline's own line can be given back whole. A later token for
    // the same axis, or a later word entry, replaces the earlier one.
    while (at < text.size()) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
        const std::size_t start = at;
        while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at]))) ++at;
        const std::string_view token = text.substr(start, at - start);
        if (token.empty() || token == "-") continue;
        if (token[0] == '$') {
            const std::string_view digits = token.substr(1);
            const std::size_t x = digits.find_first_of("xX");
            if (digits.size() == 4 && IsHex(digits)) {
                const std::uint16_t first = HexWord(digits);
                // Bits 14 and 15 name the axis; both clear mean three axes spread over two words,
                // so one word cannot be the whole entry.
                if (RotationAxisOf(first) == RotationAxis::All)
                    RefuseEdit(path, "$" + std::string(digits) + " is the first word of a three-axis entry; give its second word too ($" +
                                     std::string(digits) + "xWORD), or set bit 14, 15 or both for a single axis");
                hex = TakeRotationEntry(first, 0);
            } else if (digits.size() == 9 && x == 4 && IsHex(digits.substr(0, 4)) && IsHex(digits.substr(5))) {
                const std::uint16_t first = HexWord(digits.substr(0, 4));
                if (RotationAxisOf(first) != RotationAxis::All)
                    RefuseEdit(path, "$" + std::string(digits.substr(0, 4)) +
                                     " has a top bit set: it is a one-word single-axis entry, written $WORD");
                hex = TakeRotationEntry(first, HexWord(digits.substr(5)));
            } else {
                RefuseEdit(path, "\"" + std::string(token) + "\": " + std::string(usage));
            }
            continue;
        }
        const char axis = static_cast<char>(std::toupper(static_cast<unsigned char>(token[0])));
        const std::optional<std::int64_t> degrees =
            token.size() > 2 && token[1] == '=' ? ParseInteger(token.substr(2)) : std::nullopt;
        if ((axis != 'X' && axis != 'Y' && axis != 'Z') || !degrees)
            RefuseEdit(path, "\"" + std::string(token) + "\": " + std::string(usage));
        typed.Axis[axis - 'X'] = *degrees;
    }
    if (typed.Given() == 0) {
        if (!hex) RefuseEdit(path, "no value: " + std::string(usage));
        return *hex;
    }
    const RotationEntry base = hex ? *hex : current;
    // Angles that merely repeat what the words show add nothing, so the words are taken bit for
    // bit. Where they differ, the angles decide and the words serve as the base.
    if (hex && SameAngles(typed, ShownAngles(*hex))) return *hex;
    if (typed.Given() == 3) {
        // A single-axis base has one 12-bit field, which cannot stand in for a 10-bit one, so
        // nothing is kept from it.
        const bool three = base.Axis == RotationAxis::All;
        const std::uint32_t x = FieldOfDegrees(path, 'X', *typed.Axis[0], 10, three ? std::optional(base.XField()) : std::nullopt);
        const std::uint32_t y = FieldOfDegrees(path, 'Y', *typed.Axis[1], 10, three ? std::optional(base.YField()) : std::nullopt);
        const std::uint32_t z = FieldOfDegrees(path, 'Z', *typed.Axis[2], 10, three ? std::optional(base.ZField()) : std::nullopt);
        // Three 10-bit fields leave the top two bits clear, which marks a three-axis entry: 1007,
        // 22 and 1021 make 3EF05BFD, split into 3EF0 and 5BFD.
        const std::uint32_t value = (x << 20) | (y << 10) | z;
        return TakeRotationEntry(static_cast<std::uint16_t>(value >> 16), static_cast<std::uint16_t>(value & 0xFFFF));
    }
    if (typed.Given() != 1) RefuseEdit(path, "give all three angles or just one: " + std::string(usage));
    const int index = typed.Axis[0] ? 0 : typed.Axis[1] ? 1 : 2;
    const auto axis = static_cast<RotationAxis>(index + 1);
    const bool same = base.Axis == axis;
    const std::uint32_t field = FieldOfDegrees(path, static_cast<char>('X' + index), *typed.Axis[index], 12,
                                               same ? std::optional(OutlineSingleAxisField(base)) : std::nullopt);
    // The axis takes bits 14 and 15, the field bits 2 to 13. The lowest two bits belong to neither
    // and are carried over from an entry of the same axis: X=281 leaves $4C7D as it is, but turns
    // an entry of another axis into $4C7C.
    const auto first = static_cast<std::uint16_t>((static_cast<std::uint32_t>(axis) << 14) | (field << 2) |
                                                  (same ? (base.First & 3u) : 0u));
    return TakeRotationEntry(first, 0);
}
