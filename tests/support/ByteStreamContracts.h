#pragma once
// What every ByteSource and every ByteSink promises, as typed GoogleTest
// suites that each implementation instantiates with a small maker:
//
//   struct MemorySourceMaker {
//       std::vector<std::uint8_t> held;
//       ByteSource& Open(const std::vector<std::uint8_t>& bytes);   // a source over `bytes`
//   };
//   INSTANTIATE_TYPED_TEST_SUITE_P(Memory, ByteSourceContract, MemorySourceMaker);
//
//   struct MemorySinkMaker {
//       ByteSink& Open();                          // a fresh sink
//       std::vector<std::uint8_t> Finish();        // everything it was given, where it went
//   };
//   INSTANTIATE_TYPED_TEST_SUITE_P(Memory, ByteSinkContract, MemorySinkMaker);
#include "wad/ByteSink.h"
#include "wad/ByteSource.h"
#include "wad/PellomarError.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bytestreams {

// 0, 1, 2, ... 255, 0, 1, ...: a misplaced byte shows.
inline std::vector<std::uint8_t> Numbered(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i);
    return bytes;
}

// Larger than any buffer a sink or source keeps, so that it is passed through
// more than once.
inline constexpr std::size_t kLarge = 3 * 1024 * 1024 + 17;

} // namespace bytestreams

template <class Maker>
class ByteSourceContract : public ::testing::Test {
protected:
    Maker maker_;
};
TYPED_TEST_SUITE_P(ByteSourceContract);

TYPED_TEST_P(ByteSourceContract, ReadsTheBytesInOrderAndCountsWhatRemains) {
    const std::vector<std::uint8_t> bytes = bytestreams::Numbered(1000);
    ByteSource& source = this->maker_.Open(bytes);
    EXPECT_EQ(source.Remaining(), 1000u);
    std::vector<std::uint8_t> read(1000, 0xEE);
    source.Read(read.data(), 0); // an empty read moves nothing
    EXPECT_EQ(source.Remaining(), 1000u);
    std::size_t at = 0;
    for (std::size_t piece : {1u, 3u, 996u}) {
        source.Read(read.data() + at, piece);
        at += piece;
        EXPECT_EQ(source.Remaining(), 1000u - at);
    }
    EXPECT_EQ(read, bytes);
}

TYPED_TEST_P(ByteSourceContract, AReadPastTheEndIsAnError) {
    ByteSource& source = this->maker_.Open(bytestreams::Numbered(10));
    std::vector<std::uint8_t> read(11);
    source.Read(read.data(), 4);
    EXPECT_THROW(source.Read(read.data(), 7), PellomarError);
}

TYPED_TEST_P(ByteSourceContract, AnEmptySourceHasNothingToRead) {
    ByteSource& source = this->maker_.Open({});
    EXPECT_EQ(source.Remaining(), 0u);
    source.Read(nullptr, 0);
    std::uint8_t byte = 0;
    EXPECT_THROW(source.Read(&byte, 1), PellomarError);
}

TYPED_TEST_P(ByteSourceContract, ALargeReadComesWhole) {
    const std::vector<std::uint8_t> bytes = bytestreams::Numbered(bytestreams::kLarge);
    ByteSource& source = this->maker_.Open(bytes);
    std::vector<std::uint8_t> read(bytes.size());
    source.Read(read.data(), read.size());
    EXPECT_EQ(source.Remaining(), 0u);
    EXPECT_TRUE(read == bytes);
}

REGISTER_TYPED_TEST_SUITE_P(ByteSourceContract, ReadsTheBytesInOrderAndCountsWhatRemains, AReadPastTheEndIsAnError,
                            AnEmptySourceHasNothingToRead, ALargeReadComesWhole);

template <class Maker>
class ByteSinkContract : public ::testing::Test {
protected:
    Maker maker_;
};
TYPED_TEST_SUITE_P(ByteSinkContract);

TYPED_TEST_P(ByteSinkContract, WritesArriveWholeAndInOrder) {
    const std::vector<std::uint8_t> bytes = bytestreams::Numbered(1000);
    ByteSink& sink = this->maker_.Open();
    std::size_t at = 0;
    for (std::size_t piece : {0u, 1u, 3u, 0u, 996u}) {
        sink.Write(bytes.data() + at, piece);
        at += piece;
    }
    EXPECT_EQ(this->maker_.Finish(), bytes);
}

TYPED_TEST_P(ByteSinkContract, NothingWrittenGivesNothing) {
    this->maker_.Open();
    EXPECT_TRUE(this->maker_.Finish().empty());
}

TYPED_TEST_P(ByteSinkContract, LargeWritesAndManySmallOnesComeOutTheSame) {
    const std::vector<std::uint8_t> bytes = bytestreams::Numbered(bytestreams::kLarge);
    ByteSink& sink = this->maker_.Open();
    const std::size_t half = bytes.size() / 2;
    sink.Write(bytes.data(), half);                                   // past any buffer at once
    for (std::size_t at = half; at < bytes.size(); at += 4093)        // then through it, many times
        sink.Write(bytes.data() + at, std::min<std::size_t>(4093, bytes.size() - at));
    EXPECT_TRUE(this->maker_.Finish() == bytes);
}

REGISTER_TYPED_TEST_SUITE_P(ByteSinkContract, WritesArriveWholeAndInOrder, NothingWrittenGivesNothing,
                            LargeWritesAndManySmallOnesComeOutTheSame);
