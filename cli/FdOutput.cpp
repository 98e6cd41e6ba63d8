/*
 * Collects output in a fixed buffer and passes it to the descriptor when the buffer is full, on a
 * flush, on Close and in the destructor. Writes go through WriteAll, which stores the first
 * failure's reason and refuses later data. Call Close to learn the outcome, since the destructor
 * drops it.
 */
#include "FdOutput.h"

#include "wad/SystemFiles.h"

#include <cerrno>
#include <cstring>
#include <ostream>

FdOutputBuffer::~FdOutputBuffer() {
    if (fd_ >= 0) Drain();
}

bool FdOutputBuffer::WriteAll(const char* data, std::size_t size) {
    if (!failure_.empty()) return false;
    used_ = used_ || size > 0;
    while (size > 0) {
        const std::ptrdiff_t n = WriteSome(fd_, data, size);
        // An interrupted call wrote nothing, so the same bytes are tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failure_ = n < 0 ? std::strerror(errno) : "no bytes could be written";
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool FdOutputBuffer::Drain() {
    const std::size_t used = static_cast<std::size_t>(pptr() - pbase());
    // Reset before the write, so bytes of a failed write are dropped rather than sent twice.
    setp(buffer_, buffer_ + sizeof buffer_);
    return used == 0 ? failure_.empty() : WriteAll(buffer_, used);
}

FdOutputBuffer::int_type FdOutputBuffer::overflow(int_type ch) {
    if (!Drain()) return traits_type::eof();
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
    return ch;
}

std::streamsize FdOutputBuffer::xsputn(const char* data, std::streamsize size) {
    const auto n = static_cast<std::size_t>(size);
    if (n <= static_cast<std::size_t>(epptr() - pptr())) {
        std::memcpy(pptr(), data, n);
        pbump(static_cast<int>(n));
        return size;
    }
    // Buffered bytes go first to keep the order; the large block then bypasses the buffer.
    if (!Drain() || !WriteAll(data, n)) return 0;
    return size;
}

int FdOutputBuffer::sync() { return Drain() ? 0 : -1; }

bool FdOutputBuffer::Close() {
    bool ok = Drain();
    // An earlier write failure keeps its reason even if closing fails too.
    if (fd_ >= 0 && CloseFile(fd_) != 0 && ok) {
        failure_ = std::strerror(errno);
        ok = false;
    }
    fd_ = -1;
    return ok;
}

std::string OutputFailure(const std::ostream& stream) {
    if (const auto* fd = dynamic_cast<const FdOutputBuffer*>(stream.rdbuf()); fd && !fd->Failure().empty())
        return fd->Failure();
    return "write error";
}
