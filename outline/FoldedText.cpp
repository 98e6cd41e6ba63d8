/*
 * Lowers ASCII letters through a table built at compile time, and searches text for a needle
 * lowered beforehand, folding each text byte as it is compared so that the text is never copied.
 */
#include "FoldedText.h"

#include <array>
#include <cstddef>

namespace {
constexpr std::array<unsigned char, 256> kFold = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) table[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    return table;
}();

// The cast keeps a byte above 127 from becoming a negative index where char is signed.
unsigned char Fold(char c) { return kFold[static_cast<unsigned char>(c)]; }
} // namespace

std::string FoldCase(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) c = static_cast<char>(Fold(c));
    return folded;
}

bool ContainsFolded(std::string_view text, std::string_view folded) {
    if (folded.empty()) return true;
    if (folded.size() > text.size()) return false;
    // Outline lines are short: a first-byte test, then the rest.
    const unsigned char first = static_cast<unsigned char>(folded[0]);
    // The last start where the needle still fits: 2 for a needle of two bytes in a text of four.
    // The size test above keeps the subtraction from wrapping.
    const std::size_t last = text.size() - folded.size();
    for (std::size_t i = 0; i <= last; ++i) {
        if (Fold(text[i]) != first) continue;
        std::size_t j = 1;
        while (j < folded.size() && Fold(text[i + j]) == static_cast<unsigned char>(folded[j])) ++j;
        if (j == folded.size()) return true;
    }
    return false;
}
