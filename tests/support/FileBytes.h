#pragma once
// Whole files in and out, for tests that compare what was saved byte for byte.
// A file that cannot be read or written throws std::runtime_error naming it,
// so a missing file never passes for an empty one.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using ByteVector = std::vector<std::uint8_t>;

ByteVector ReadFileBytes(const std::filesystem::path& path);
// The same bytes as a string, for text files and for comparing with captured output.
std::string ReadFileText(const std::filesystem::path& path);
// Creates or truncates the file.
void WriteFileBytes(const std::filesystem::path& path, const ByteVector& bytes);
