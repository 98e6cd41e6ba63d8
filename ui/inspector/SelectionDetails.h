#pragma once
// The one-line description of the value an outline line shows: its record
// and field, its byte offset in the file in hex and decimal, and its bytes.
#include "outline/OutlinePlaces.h"

#include <QString>

#include <cstdint>
#include <optional>

// "Animation 4, FrameEnd: offset 0x668A (26250), 2 bytes: 4C 00"; empty for a
// line that shows no value of the file. With `fileValue`, the value the file
// holds where the record holds a repaired one: "2 bytes in the file: 4B 00,
// repaired to 4C 00".
QString DescribeLineValue(const LineValue& value, std::optional<std::int64_t> fileValue = std::nullopt);
// The same with the file's bytes of the whole line given ("07 00 00 00 00 00 ..."
// for a mesh-tree group whose flag was repaired).
QString DescribeRepairedLineValue(const LineValue& value, const QString& fileBytes);
// The bytes of `value` as the file holds them, where the record holds a
// repaired value of `size` bytes at file offset `at` that the file holds as
// `fileValue`; nothing when that value is not within the line's bytes.
std::optional<QString> FileBytesOfLine(const LineValue& value, std::uint64_t at, std::uint64_t size,
                                       std::int64_t fileValue);
