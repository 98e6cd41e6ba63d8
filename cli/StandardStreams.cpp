#include "StandardStreams.h"

#include "FdOutput.h"

#include "wad/PellomarError.h"
#include "wad/SystemFiles.h"

#include <cerrno>
#include <cstring>
#include <ostream>

std::vector<std::uint8_t> ReadStandardInput(std::uint64_t limit) {
    std::vector<std::uint8_t> bytes;
    constexpr std::size_t kChunk = std::size_t{1} << 16;
    for (;;) {
        if (bytes.size() > limit)
            throw PellomarError("more than " + std::to_string(limit) +
                                " bytes; use --no-limits to read it anyway");
        const std::size_t used = bytes.size();
        bytes.resize(used + kChunk);
        const std::ptrdiff_t n = ReadSome(0, bytes.data() + used, kChunk);
        if (n < 0 && errno == EINTR) {
            bytes.resize(used);
            continue;
        }
        if (n < 0) throw PellomarError(std::strerror(errno));
        bytes.resize(used + static_cast<std::size_t>(n));
        if (n == 0) return bytes;
    }
}

void StandardOutputSink::Write(const void* data, std::size_t size) {
    stream_.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!stream_) throw PellomarError(OutputFailure(stream_));
}

void StandardOutputSink::Finish() {
    stream_.flush();
    if (!stream_) throw PellomarError(OutputFailure(stream_));
}
