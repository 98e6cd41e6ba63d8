#include "JsonWriter.h"

namespace {

const char kHex[] = "0123456789abcdef";

} // namespace

std::string JsonQuoted(std::string_view text) {
    std::string q;
    q.reserve(text.size() + 2);
    q += '"';
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': q += "\\\""; break;
        case '\\': q += "\\\\"; break;
        case '\b': q += "\\b"; break;
        case '\f': q += "\\f"; break;
        case '\n': q += "\\n"; break;
        case '\r': q += "\\r"; break;
        case '\t': q += "\\t"; break;
        default:
            if (c < 0x20 || c >= 0x7F) {
                // Paths are bytes in the system's code page, not necessarily
                // UTF-8: every byte outside printable ASCII is written as the
                // code point of the same number, which keeps the document valid.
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
