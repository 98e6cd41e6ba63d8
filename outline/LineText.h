#pragma once
// One outline line being composed in a fixed buffer on the stack: labels and
// numbers are appended in place and the finished text is handed to the store
// as a view, so building a node costs no heap allocation.
#include "wad/PellomarError.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

class LineText {
public:
    // Longer than any line the outline has (the longest, a mesh-tree group of
    // four 32-bit words, stays below 70 characters).
    static constexpr std::size_t kCapacity = 160;

    LineText& Clear() {
        size_ = 0;
        return *this;
    }

    LineText& Add(std::string_view text) {
        Reserve(text.size());
        std::memcpy(buffer_.data() + size_, text.data(), text.size());
        size_ += text.size();
        return *this;
    }

    LineText& Add(char c) {
        Reserve(1);
        buffer_[size_++] = c;
        return *this;
    }

    // Plain decimal: minus sign for a negative value, no padding or grouping.
    LineText& Decimal(std::int64_t value) {
        Reserve(kMaxDigits);
        const auto result = std::to_chars(buffer_.data() + size_, buffer_.data() + size_ + kMaxDigits, value);
        size_ = static_cast<std::size_t>(result.ptr - buffer_.data());
        return *this;
    }

    // The text PadNumber gives for these arguments, appended: the decimal
    // text right-aligned in `width` characters of `fill` (one more for a
    // negative number), of which only the last characters are kept.
    LineText& Padded(std::int32_t number, std::uint8_t width, char fill) {
        std::array<char, kMaxDigits> digits{};
        const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), number);
        const auto length = static_cast<std::size_t>(result.ptr - digits.data());
        const std::size_t total = std::size_t{width} + (number < 0 ? 1u : 0u);
        Reserve(total);
        if (length >= total) {
            std::memcpy(buffer_.data() + size_, result.ptr - total, total);
        } else {
            std::memset(buffer_.data() + size_, fill, total - length);
            std::memcpy(buffer_.data() + size_ + (total - length), digits.data(), length);
        }
        size_ += total;
        return *this;
    }

    std::string_view View() const { return {buffer_.data(), size_}; }

private:
    static constexpr std::size_t kMaxDigits = 20; // a signed 64-bit value with its sign

    void Reserve(std::size_t more) const {
        if (more > kCapacity - size_) throw PellomarError("Outline line too long (internal limit)");
    }

    std::array<char, kCapacity> buffer_{};
    std::size_t size_ = 0;
};
