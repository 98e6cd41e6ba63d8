#pragma once
// The one reader of WAD bytes. It knows the offset of every value it reads,
// so a message can point at the bytes, and it refuses a count before any
// storage is sized for it: a file can never make the loader allocate more
// than the file still holds. What the source still holds is checked by the
// byte cursor's RequireLeft() (ByteCursor.h), the bound check of every reader
// of WAD bytes; the source is a stream, so a value is copied out of it and
// read with the cursor's own little-endian load.
#include "ByteSource.h"
#include "WadLayout.h"

#include <cstdint>

class WadReader {
public:
    // Its messages say what is wrong and where in the bytes; the caller names the file.
    explicit WadReader(ByteSource& source) : source_(source) {}

    // A little-endian signed 32-bit value; `field` names it if the file ends inside it.
    std::int32_t ReadInt32(const char* field);

    // A section's count, checked: not negative, its byte size fits in a
    // signed 32-bit value and the file still holds that many bytes after the
    // count. Returns the byte size of the section's elements.
    std::uint32_t ReadSectionCount(WadSection section, std::int32_t& count);

    // Copies `size` bytes, which ReadSectionCount has already found present.
    void ReadBlock(void* dest, std::uint32_t size, const char* field);

    std::uint64_t Offset() const { return offset_; }

private:
    void Need(std::uint64_t size, const char* field) const;

    ByteSource& source_;
    std::uint64_t offset_ = 0;
};
