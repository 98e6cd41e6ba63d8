#pragma once
// The texts of the outline's lines, one after the other in chunks that never
// move, each named by a 32-bit handle (see TextChunks). Nothing is shared:
// every text added is stored once more, which is the quickest way and costs
// less than a table that would find the repeated ones.
//
// Each text is preceded by its length in one byte; a length byte of
// kLongText (255) means the length is in the four bytes before that byte
// (little-endian, as the machine holds it). A handle names the text's first
// byte, so Text() reads the length just before it, in constant time.
//
// Example: "WAD", "# Frames: 2" and "Frame 00" added to an empty pool are
// stored as the bytes
//   offset  0    1-3   4     5-15         16   17-24
//           3    WAD   11    # Frames: 2  8    Frame 00
// with the handles 1, 5 and 17. No text starts at handle 0.
#include "ChunkedStorage.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

class TextPool {
public:
    using Handle = std::uint32_t;
    static constexpr std::uint8_t kLongText = 0xFF;

    // Stores `text` and gives its handle; all or nothing. Throws
    // std::bad_alloc, or PellomarError once the handles would run out (4 GiB).
    Handle Add(std::string_view text);
    std::string_view Text(Handle handle) const;
    // The length of the longest text added since the pool was last emptied.
    std::size_t LongestText() const { return longest_; }

    // Gives back the unused end of the last chunk and the spare ones; the
    // next text starts a new chunk.
    void Trim() { chunks_.Trim(); }
    // Removes every text but keeps the chunks for the next ones.
    void Restart() {
        chunks_.Restart();
        longest_ = 0;
    }
    // Removes every text and gives back all memory.
    void Clear() {
        chunks_.Clear();
        longest_ = 0;
    }
    std::size_t MemoryBytes() const { return chunks_.MemoryBytes(); }
    // What MemoryBytes() is once trimmed, without trimming.
    std::size_t TrimmedMemoryBytes() const { return chunks_.TrimmedMemoryBytes(); }

private:
    static constexpr std::size_t kLengthWord = sizeof(std::uint32_t);

    [[noreturn, gnu::cold]] static void ThrowOutOfHandles();

    TextChunks chunks_;
    std::size_t longest_ = 0;
};

// Runs once per outline line: inline.
[[gnu::always_inline]] inline TextPool::Handle TextPool::Add(std::string_view text) {
    const bool isLong = text.size() >= kLongText;
    const std::size_t header = isLong ? kLengthWord + 1 : 1;
    if (!chunks_.MakeRoom(header + text.size())) ThrowOutOfHandles();
    Handle start = 0;
    char* out = chunks_.Extend(header + text.size(), start) + header;
    start += static_cast<Handle>(header);
    out[-1] = static_cast<char>(isLong ? kLongText : text.size());
    if (isLong) {
        const auto length = static_cast<std::uint32_t>(text.size());
        std::memcpy(out - header, &length, kLengthWord);
    }
    if (!text.empty()) std::memcpy(out, text.data(), text.size());
    if (text.size() > longest_) longest_ = text.size();
    return start;
}
