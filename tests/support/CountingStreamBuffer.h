#pragma once
// An output stream buffer that keeps nothing and counts the bytes written to
// it: what a report would weigh, without holding it.
#include <cstdint>
#include <streambuf>

class CountingStreamBuffer final : public std::streambuf {
public:
    std::uint64_t Bytes() const { return bytes_; }

protected:
    int_type overflow(int_type ch) override {
        if (!traits_type::eq_int_type(ch, traits_type::eof())) ++bytes_;
        return traits_type::not_eof(ch);
    }
    std::streamsize xsputn(const char*, std::streamsize size) override {
        bytes_ += static_cast<std::uint64_t>(size);
        return size;
    }

private:
    std::uint64_t bytes_ = 0;
};
