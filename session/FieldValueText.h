#pragma once
// The text of a whole-number value as an edit reads it: decimal with an
// optional sign, or hexadecimal after "0x" or "$", within the range of the
// field's integer type.
#include "EditPath.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The text without the blanks around it.
std::string_view Trim(std::string_view t);

// The number `text` writes (blanks around it allowed); none when it is not
// one, or its magnitude is above 2^62.
std::optional<std::int64_t> ParseInteger(std::string_view text);

// A field's integer type: 1, 2 or 4 bytes, signed or not.
struct IntegerType {
    std::uint32_t Size;
    bool Signed;
    std::int64_t Min() const { return Signed ? -(std::int64_t{1} << (8 * Size - 1)) : 0; }
    std::int64_t Max() const {
        return Signed ? (std::int64_t{1} << (8 * Size - 1)) - 1 : (std::int64_t{1} << (8 * Size)) - 1;
    }
    std::string Name() const; // "16-bit unsigned"
};

// The number `text` sets the value of `path` to; refuses (RefuseEdit) text
// that is no number, or a number outside `type`, naming the range.
std::int64_t ValueInRange(const EditPath& path, std::string_view text, IntegerType type);
