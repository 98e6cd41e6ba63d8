#pragma once
// One outline line being composed in a fixed buffer on the stack: labels and
// numbers are appended in place and the finished text is handed to the store
// as a view, so building a node costs no heap allocation.
#include "ValueFormat.h"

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

    // The text PadNumber gives for these arguments. The outline's numbers
    // (meshes, frames, animations) nearly all fit their width: those are
    // written here digit by digit, the others by PadNumberInto.
    LineText& Padded(std::int32_t number, std::uint8_t width, char fill) {
        Reserve(std::size_t{width} + 1);
        if (number < 0 || width >= kPowersOfTen.size() || number >= kPowersOfTen[width]) {
            size_ += PadNumberInto(number, width, fill, buffer_.data() + size_);
            return *this;
        }
        // Right-aligned: the last digit always, a higher one while any is left.
        auto rest = static_cast<std::uint32_t>(number);
        for (std::size_t at = width; at-- > 0;) {
            buffer_[size_ + at] = at + 1 == width || rest != 0 ? static_cast<char>('0' + rest % 10) : fill;
            rest /= 10;
        }
        size_ += width;
        return *this;
    }

    // The text FormatWadValue gives for these arguments.
    LineText& WadValue(std::uint8_t kind, std::uint16_t first, std::uint16_t second) {
        Reserve(kWadValueCapacity);
        size_ += FormatWadValueInto(kind, first, second, buffer_.data() + size_);
        return *this;
    }

    std::string_view View() const { return {buffer_.data(), size_}; }

private:
    static constexpr std::size_t kMaxDigits = 20; // a signed 64-bit value with its sign
    static constexpr std::array<std::int32_t, 5> kPowersOfTen{1, 10, 100, 1000, 10000};

    void Reserve(std::size_t more) const {
        // Every line the builder composes fits; a longer one is a fault of the builder.
        if (more > kCapacity - size_) throw std::logic_error("Outline line too long (internal limit)");
    }

    std::array<char, kCapacity> buffer_{};
    std::size_t size_ = 0;
};
