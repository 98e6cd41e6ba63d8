#pragma once
// The file is little-endian. On a little-endian host the conversions below
// compile to nothing and whole sections move as they are.
#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>

inline constexpr bool kHostIsLittleEndian = std::endian::native == std::endian::little;
static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big,
              "mixed-endian hosts are not supported");

template <std::integral T>
constexpr T ByteSwap(T value) {
    using U = std::make_unsigned_t<T>;
    U u = static_cast<U>(value);
    U r = 0;
    for (unsigned i = 0; i < sizeof(T); ++i) {
        r = static_cast<U>((r << 8) | (u & 0xFF));
        u = static_cast<U>(u >> 8);
    }
    return static_cast<T>(r);
}

template <std::integral T>
constexpr T LittleToHost(T value) {
    if constexpr (kHostIsLittleEndian) return value; else return ByteSwap(value);
}

template <std::integral T>
constexpr T HostToLittle(T value) { return LittleToHost(value); }

// Reads a little-endian value from unaligned bytes.
template <std::integral T>
inline T LoadLittle(const void* bytes) {
    T v;
    std::memcpy(&v, bytes, sizeof v);
    return LittleToHost(v);
}

// Stores a value as little-endian into unaligned bytes.
template <std::integral T>
inline void StoreLittle(void* bytes, T value) {
    T v = HostToLittle(value);
    std::memcpy(bytes, &v, sizeof v);
}
