/*
 * Copies text byte by byte and swaps control bytes for visible escapes.
 */
#include "PrintableText.h"

#include "session/WadSession.h"

std::string Printable(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    for (const char ch : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and be escaped without
        // this cast.
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c != 0x7F) {
            shown += ch;
            continue;
        }
        switch (c) {
        case '\n': shown += "\\n"; break;
        case '\r': shown += "\\r"; break;
        case '\t': shown += "\\t"; break;
        default:
            shown += "\\x";
            // Byte 0x1B has the halves 1 and 11, giving \x1b.
            shown += kHex[c >> 4];
            shown += kHex[c & 0xF];
        }
    }
    return shown;
}

std::string ShownInputName(std::string_view path) {
    return path == kStandardInputPath ? std::string(kStandardInputName) : Printable(path);
}
