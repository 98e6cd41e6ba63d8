#pragma once
// A bounds-checked cursor over a span: of bytes, read as little-endian
// values, or of words that are already in host order (Frames, for one).
//
// The bound check is written once, in FitsLeft(); every read of a cursor, and
// the loader's check of what its source still holds, goes through it.
// What an overrun means is for the reader to say: the throwing forms take an
// `overrun` callable, given where the read starts, how many units it needs
// and how many are left, that returns the message; the cursor throws it as
// PellomarError. The callable runs only when a read does not fit, so a
// message costs nothing while the bytes are there. The Try forms report an
// overrun as false instead. A read that does not fit leaves the cursor where
// it was.
#include "Endian.h"
#include "PellomarError.h"

#include <cassert>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Formats the message of a read of `size` units at `at` when `left` are left.
template <class Overrun>
concept OverrunMessage = std::invocable<Overrun&, std::uint64_t, std::uint64_t, std::uint64_t> &&
                         std::convertible_to<std::invoke_result_t<Overrun&, std::uint64_t, std::uint64_t, std::uint64_t>,
                                             std::string>;

[[noreturn]] inline void ThrowOverrun(std::string message) { throw PellomarError(message); }

// Whether `size` units are there when `left` are left. It never adds to a
// position, so no count, however large, wraps.
constexpr bool FitsLeft(std::uint64_t size, std::uint64_t left) { return size <= left; }

// Throws what `overrun` says unless the `size` units needed at `at` fit in the `left` left.
template <OverrunMessage Overrun>
void RequireLeft(std::uint64_t at, std::uint64_t size, std::uint64_t left, Overrun&& overrun) {
    if (!FitsLeft(size, left)) [[unlikely]]
        ThrowOverrun(std::string(overrun(at, size, left)));
}

template <class Unit>
class SpanCursor {
public:
    explicit SpanCursor(std::span<const Unit> units, std::uint64_t pos = 0) : units_(units), pos_(pos) {
        assert(pos <= units.size());
    }

    // Units before the cursor, and from it to the end.
    std::uint64_t Pos() const { return pos_; }
    std::uint64_t Left() const { return units_.size() - pos_; }
    bool Has(std::uint64_t count) const { return FitsLeft(count, Left()); }

    // Throws unless `count` units are left.
    template <OverrunMessage Overrun>
    void Need(std::uint64_t count, Overrun&& overrun) const {
        RequireLeft(pos_, count, Left(), overrun);
    }

    // The value at the cursor, which moves past it. Over bytes, any integer
    // read as little-endian; over wider units, one unit as it is held, or
    // as the integer of the same size (a word as a signed word).
    template <std::integral T = Unit, OverrunMessage Overrun>
    T Read(Overrun&& overrun) {
        Need(kUnitsOf<T>, overrun);
        return Load<T>();
    }
    template <std::integral T>
    bool TryRead(T& value) {
        if (!Has(kUnitsOf<T>)) return false;
        value = Load<T>();
        return true;
    }

    template <OverrunMessage Overrun>
    void Skip(std::uint64_t count, Overrun&& overrun) {
        Need(count, overrun);
        pos_ += count;
    }
    bool TrySkip(std::uint64_t count) {
        if (!Has(count)) return false;
        pos_ += count;
        return true;
    }

    // The next `count` units as a span of their own, which the cursor moves past.
    template <OverrunMessage Overrun>
    std::span<const Unit> Take(std::uint64_t count, Overrun&& overrun) {
        Need(count, overrun);
        const std::span<const Unit> taken = units_.subspan(static_cast<std::size_t>(pos_), static_cast<std::size_t>(count));
        pos_ += count;
        return taken;
    }

private:
    template <class T>
    static constexpr std::uint64_t kUnitsOf = [] {
        if constexpr (sizeof(Unit) == 1) {
            return sizeof(T);
        } else {
            static_assert(sizeof(T) == sizeof(Unit), "a cursor over wide units reads one unit at a time");
            return 1;
        }
    }();

    // The value at the cursor, which Has() has found there.
    template <class T>
    T Load() {
        T value;
        if constexpr (sizeof(Unit) == 1) value = LoadLittle<T>(units_.data() + pos_);
        else value = static_cast<T>(units_[static_cast<std::size_t>(pos_)]);
        pos_ += kUnitsOf<T>;
        return value;
    }

    std::span<const Unit> units_;
    std::uint64_t pos_;
};

using ByteCursor = SpanCursor<std::uint8_t>;
using WordCursor = SpanCursor<std::uint16_t>;
