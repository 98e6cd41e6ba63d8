/*
 * Every read is checked against the bytes left before the source is touched. Values, counts and
 * blocks all go through ReadBlock, the one place here that advances offset_. Callers read a
 * section's count first, then its block with the size returned.
 */
#include "WadReader.h"

#include "ByteCursor.h"
#include "Endian.h"
#include "PellomarError.h"

#include <limits>
#include <string>

namespace {

// What the loader says when the file ends inside `field`.
auto EndsInside(const char* field) {
    return [field](std::uint64_t at, std::uint64_t size, std::uint64_t left) {
        return std::string("file ends inside ") + field + ": needs " + std::to_string(size) + " bytes at offset " +
               std::to_string(at) + ", " + std::to_string(left) + " remain";
    };
}

} // namespace

std::int32_t WadReader::ReadInt32(const char* field) {
    std::uint8_t bytes[4];
    ReadBlock(bytes, sizeof bytes, field); // checked there: the four bytes are all read
    return LoadLittle<std::int32_t>(bytes);
}

std::uint32_t WadReader::ReadSectionCount(WadSection section, std::int32_t& count) {
    const WadSectionInfo& info = SectionInfo(section);
    // Taken before ReadInt32 moves offset_, so the range error points at the count itself.
    const std::uint64_t countOffset = offset_;
    count = ReadInt32(info.CountField);
    // Multiplied in 64 bits so it cannot wrap: 60,000,000 Animations of 40 bytes give
    // 2,400,000,000, above the limit of 2,147,483,647, and are refused.
    const std::int64_t bytes = std::int64_t{count} * info.ElementSize;
    if (count < 0 || bytes > std::numeric_limits<std::int32_t>::max())
        throw PellomarError(std::string("Range check error: ") + info.CountField + " " + std::to_string(count) +
                            " at offset " + std::to_string(countOffset));
    Need(static_cast<std::uint64_t>(bytes), info.ArrayField);
    return static_cast<std::uint32_t>(bytes);
}

void WadReader::ReadBlock(void* dest, std::uint32_t size, const char* field) {
    Need(size, field);
    if (size == 0) return;
    source_.Read(dest, size);
    offset_ += size;
}

void WadReader::Need(std::uint64_t size, const char* field) const {
    RequireLeft(offset_, size, source_.Remaining(), EndsInside(field));
}
