#pragma once
// Byte order of whole sections. The file is little-endian and the records
// have the file's layout, so on a little-endian host a section moves as it
// is; on a big-endian host every multi-byte field of every record is swapped
// after it is read and before it is written.
#include "ByteSink.h"
#include "Endian.h"
#include "WadRecords.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

// Reverses the bytes of every multi-byte field; applying it twice restores the record.
void SwapFields(TWadTexture&);
void SwapFields(TWadAnimation& a);
void SwapFields(TWadStateChange& s);
void SwapFields(TWadDispatch& d);
void SwapFields(TWadMovable& m);
void SwapFields(TWadStaticMesh& s);
inline void SwapFields(std::uint8_t&) {}
inline void SwapFields(std::uint16_t& v) { v = ByteSwap(v); }
inline void SwapFields(std::int32_t& v) { v = ByteSwap(v); }

// Turns a section just read from the file into host order.
template <class T>
void SectionToHost(std::span<T> records) {
    if constexpr (!kHostIsLittleEndian)
        for (T& r : records) SwapFields(r);
}

// Writes records in the opposite byte order to the host's, through a scratch
// buffer of bounded size so that a large section needs no second copy.
template <class T>
void WriteSwapped(ByteSink& sink, std::span<const T> records) {
    constexpr std::size_t kScratchRecords = std::max<std::size_t>(1, (64 * 1024) / sizeof(T));
    std::array<T, kScratchRecords> scratch;
    while (!records.empty()) {
        const std::size_t n = std::min(records.size(), kScratchRecords);
        std::copy_n(records.begin(), n, scratch.begin());
        for (std::size_t i = 0; i < n; ++i) SwapFields(scratch[i]);
        sink.Write(scratch.data(), n * sizeof(T));
        records = records.subspan(n);
    }
}

// Writes a section in file order: one block on a little-endian host.
template <class T>
void WriteSection(ByteSink& sink, std::span<const T> records) {
    if constexpr (kHostIsLittleEndian) {
        if (!records.empty()) sink.Write(records.data(), records.size_bytes());
    } else {
        WriteSwapped(sink, records);
    }
}
