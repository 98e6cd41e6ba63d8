/*
 * Finds a text's length by stepping back from its handle, and keeps the throwing path out of the
 * inlined Add().
 */
#include "TextPool.h"

#include "wad/PellomarError.h"

#include <cstring>

void TextPool::ThrowOutOfHandles() {
    throw PellomarError("The outline's text would take more than 4 GiB; the WAD is probably damaged");
}

std::string_view TextPool::Text(Handle handle) const {
    const char* text = chunks_.At(handle);
    std::size_t length = static_cast<std::uint8_t>(text[-1]);
    if (length == kLongText) {
        std::uint32_t word = 0;
        // Copied with memcpy because the word may lie unaligned.
        std::memcpy(&word, text - 1 - kLengthWord, kLengthWord);
        length = word;
    }
    return {text, length};
}
