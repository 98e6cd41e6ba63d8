#include "WadReader.h"

#include "Endian.h"
#include "PellomarError.h"

#include <limits>
#include <string>

std::int32_t WadReader::ReadInt32(const char* field) {
    Need(4, field);
    std::uint8_t bytes[4];
    source_.Read(bytes, sizeof bytes);
    offset_ += sizeof bytes;
    return LoadLittle<std::int32_t>(bytes);
}

std::uint32_t WadReader::ReadSectionCount(WadSection section, std::int32_t& count) {
    const WadSectionInfo& info = SectionInfo(section);
    const std::uint64_t countOffset = offset_;
    count = ReadInt32(info.CountField);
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
    const std::uint64_t remain = source_.Remaining();
    if (size > remain)
        throw PellomarError(std::string("file ends inside ") + field + ": needs " + std::to_string(size) +
                            " bytes at offset " + std::to_string(offset_) + ", " + std::to_string(remain) +
                            " remain");
}
