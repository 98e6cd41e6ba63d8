#pragma once
// Where a WAD or a text dump is written to.
#include <cstddef>
#include <cstdint>
#include <vector>

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Writes all `size` bytes or throws PellomarError.
    virtual void Write(const void* data, std::size_t size) = 0;
};

class MemorySink final : public ByteSink {
public:
    void Write(const void* data, std::size_t size) override;
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};
