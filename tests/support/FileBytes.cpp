/*
 * Moves whole files between disk and memory in binary mode; the two readers share one template and
 * differ only in the container it fills.
 */
#include "support/FileBytes.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

template <typename Bytes>
Bytes ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

ByteVector ReadFileBytes(const std::filesystem::path& path) { return ReadWhole<ByteVector>(path); }

std::string ReadFileText(const std::filesystem::path& path) { return ReadWhole<std::string>(path); }

void WriteFileBytes(const std::filesystem::path& path, const ByteVector& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a write that fails only then is caught by the
    // test below.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
}
