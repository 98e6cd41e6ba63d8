#pragma once
// A small streaming JSON writer: objects, arrays, strings, integers and
// booleans, with commas placed for the caller and strings escaped as RFC 8259
// requires. Enough for the check report; no parsing.
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

class JsonWriter {
public:
    explicit JsonWriter(std::ostream& out) : out_(out) {}

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    // The next value belongs to this member of the enclosing object.
    void Key(std::string_view name);

    void String(std::string_view text);
    void Int(std::int64_t value);
    void UInt(std::uint64_t value);
    void Bool(bool value);
    void Null();
    // A complete value written by another JsonWriter, placed as the next value.
    void Raw(const std::string& value);

private:
    void BeforeValue();
    void Open(char bracket);
    void Close(char bracket);

    std::ostream& out_;
    std::vector<bool> hasMembers_; // one per open object or array
    bool afterKey_ = false;
};

// `text` as a quoted JSON string: well-formed UTF-8 passes through, a control
// character becomes \u00XX (or \n, \t, ...), and a byte that belongs to no
// UTF-8 sequence becomes the lone surrogate \udc80 to \udcff of that byte,
// so that a name in a legacy code page can be recovered exactly.
std::string JsonQuoted(std::string_view text);
