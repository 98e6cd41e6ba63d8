#pragma once
// Where a WAD is read from: a file or a block of memory. Remaining() is what
// the source still holds, so a reader can refuse a count before allocating.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Copies exactly `size` bytes to `dest`, or throws PellomarError.
    virtual void Read(void* dest, std::size_t size) = 0;
    // Bytes left from the current position to the end of the source.
    virtual std::uint64_t Remaining() const = 0;
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    void Read(void* dest, std::size_t size) override;
    std::uint64_t Remaining() const override { return bytes_.size() - pos_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

// Reads an open file; its size is taken once when it is opened.
class FileSource final : public ByteSource {
public:
    // Throws PellomarError with the system's reason ("No such file or
    // directory", "not a regular file").
    explicit FileSource(const std::string& path);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    void Read(void* dest, std::size_t size) override;
    std::uint64_t Remaining() const override { return size_ - pos_; }

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::uint64_t pos_ = 0;
};
