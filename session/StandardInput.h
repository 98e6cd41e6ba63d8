#pragma once
// A WAD read from standard input. A pipe has no size to check the counts
// against, so it is read whole first, in blocks of a fixed size (no block is
// ever copied to a bigger one), refused past a limit; the WAD is then read
// from the blocks, each block given back as soon as the reader is past it,
// so that the input and the record are held at most once together.
#include "wad/ByteSource.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

class StandardInputSource final : public ByteSource {
public:
    static constexpr std::size_t kBlockSize = std::size_t{1} << 20;

    // Reads descriptor `fd` (standard input: 0) to its end. Throws
    // PellomarError with the reason ("more than N bytes", and "; <wayOn>"
    // when the caller has a way on; the system's text); the caller names
    // standard input.
    StandardInputSource(int fd, std::uint64_t limit, const std::string& wayOn = "");

    void Read(void* dest, std::size_t size) override;
    std::uint64_t Remaining() const override { return size_ - pos_; }
    // How many bytes the input held.
    std::uint64_t Size() const { return size_; }
    // How many bytes the blocks still hold in memory.
    std::uint64_t HeldBytes() const { return blocks_.size() * kBlockSize; }

private:
    std::deque<std::unique_ptr<std::uint8_t[]>> blocks_; // blocks_.front() holds byte firstBlock_ * kBlockSize
    std::uint64_t firstBlock_ = 0;
    std::uint64_t size_ = 0;
    std::uint64_t pos_ = 0;
};
