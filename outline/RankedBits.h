#pragma once
// A fixed set of bits that tells, in constant time, how many of the bits
// before a position are set: a running count is kept for every 64-bit word,
// so a rank costs one look-up and one population count.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

class RankedBits {
public:
    // `size` bits, all clear; may throw std::bad_alloc.
    void Reset(std::size_t size) {
        std::vector<std::uint64_t> words((size + 63) / 64, 0);
        std::vector<std::uint32_t> before(words.size(), 0);
        words_.swap(words);
        before_.swap(before);
    }
    // Bits are set in increasing order of position, after Reset.
    void Set(std::size_t i) { words_[i >> 6] |= std::uint64_t{1} << (i & 63); }
    // After the last Set: makes Rank valid.
    void Index() {
        std::uint32_t sum = 0;
        for (std::size_t k = 0; k < words_.size(); ++k) {
            before_[k] = sum;
            sum += static_cast<std::uint32_t>(std::popcount(words_[k]));
        }
    }
    // Set bits before position i.
    std::uint32_t Rank(std::size_t i) const {
        const std::uint64_t below = (std::uint64_t{1} << (i & 63)) - 1;
        return before_[i >> 6] + static_cast<std::uint32_t>(std::popcount(words_[i >> 6] & below));
    }

    void Release() {
        std::vector<std::uint64_t>().swap(words_);
        std::vector<std::uint32_t>().swap(before_);
    }
    std::size_t MemoryBytes() const {
        return words_.capacity() * sizeof(std::uint64_t) + before_.capacity() * sizeof(std::uint32_t);
    }

private:
    std::vector<std::uint64_t> words_;
    std::vector<std::uint32_t> before_;
};
