#include "JsonWriter.h"

namespace {

const char kHex[] = "0123456789abcdef";

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence that starts at `at` (2 to 4),
// or 0 when the bytes there are none: a stray continuation byte, a truncated
// sequence, an overlong form, a surrogate or a code point above U+10FFFF.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;  // overlong below U+0800
        if (lead == 0xED) high = 0x9F; // the surrogates U+D800..U+DFFF
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;  // overlong below U+10000
        if (lead == 0xF4) high = 0x8F; // above U+10FFFF
    } else {
        return 0;
    }
    if (text.size() - at < length) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!IsContinuation(byte(i))) return 0;
    return length;
}

} // namespace

std::string JsonQuoted(std::string_view text) {
    std::string q;
    q.reserve(text.size() + 2);
    q += '"';
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c >= 0x80) {
            // Well-formed UTF-8 (every path on Windows, most on Linux) stays
            // as it is. A byte that is no part of such a sequence (a path in
            // a legacy code page) is written as the lone surrogate U+DC80 +
            // (byte - 0x80), the form Python's "surrogateescape" reads back
            // to the very byte, so that the name opens the file again.
            if (const std::size_t length = Utf8SequenceAt(text, at)) {
                q.append(text.substr(at, length));
                at += length - 1;
                continue;
            }
            q += "\\udc";
            q += kHex[c >> 4];
            q += kHex[c & 0xF];
            continue;
        }
        switch (c) {
        case '"': q += "\\\""; break;
        case '\\': q += "\\\\"; break;
        case '\b': q += "\\b"; break;
        case '\f': q += "\\f"; break;
        case '\n': q += "\\n"; break;
        case '\r': q += "\\r"; break;
        case '\t': q += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                q += "\\u00";
                q += kHex[c >> 4];
                q += kHex[c & 0xF];
            } else {
                q += static_cast<char>(c);
            }
        }
    }
    q += '"';
    return q;
}

void JsonWriter::BeforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!hasMembers_.empty()) {
        if (hasMembers_.back()) out_ << ',';
        hasMembers_.back() = true;
    }
}

void JsonWriter::Key(std::string_view name) {
    BeforeValue();
    out_ << JsonQuoted(name) << ':';
    afterKey_ = true;
}

void JsonWriter::Open(char bracket) {
    BeforeValue();
    out_ << bracket;
    hasMembers_.push_back(false);
}

void JsonWriter::Close(char bracket) {
    hasMembers_.pop_back();
    out_ << bracket;
}

void JsonWriter::String(std::string_view text) { BeforeValue(); out_ << JsonQuoted(text); }
void JsonWriter::Int(std::int64_t value) { BeforeValue(); out_ << value; }
void JsonWriter::UInt(std::uint64_t value) { BeforeValue(); out_ << value; }
void JsonWriter::Bool(bool value) { BeforeValue(); out_ << (value ? "true" : "false"); }
void JsonWriter::Null() { BeforeValue(); out_ << "null"; }
void JsonWriter::Raw(const std::string& value) { BeforeValue(); out_ << value; }
