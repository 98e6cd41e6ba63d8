#pragma once
// Standard output as a stream that remembers why a write failed. A full disk,
// a closed descriptor or a reader that went away must not end in exit 0, and
// the message must give the system's reason ("No space left on device"),
// which std::cout forgets.
#include <streambuf>
#include <string>

class FdOutputBuffer final : public std::streambuf {
public:
    explicit FdOutputBuffer(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }
    ~FdOutputBuffer() override;
    FdOutputBuffer(const FdOutputBuffer&) = delete;
    FdOutputBuffer& operator=(const FdOutputBuffer&) = delete;

    // Flushes and closes the descriptor; false when either failed (see Failure()).
    bool Close();
    // Whether any byte was handed to the stream.
    bool Used() const { return used_ || pptr() != pbase(); }
    // The system's reason for the first failed write or close; empty while none failed.
    const std::string& Failure() const { return failure_; }

protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;
    int sync() override;

private:
    bool WriteAll(const char* data, std::size_t size);
    bool Drain();

    int fd_;
    bool used_ = false;
    std::string failure_;
    char buffer_[1 << 16];
};

// The reason a stream's writes failed: the system's text when the stream
// writes through an FdOutputBuffer, a general one otherwise.
std::string OutputFailure(const std::ostream& stream);
