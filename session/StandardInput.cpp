/*
 * The constructor drains the descriptor into fixed-size blocks, and Read then copies them out in
 * order, moving pos_ forward and dropping each block it has finished. Bytes can therefore be read
 * only once.
 */
#include "StandardInput.h"

#include "wad/PellomarError.h"
#include "wad/SystemFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

StandardInputSource::StandardInputSource(int fd, std::uint64_t limit, const std::string& wayOn) {
    // Starting as if a block were full makes the first pass allocate one.
    std::size_t used = kBlockSize; // of the last block
    for (;;) {
        if (used == kBlockSize) {
            blocks_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(kBlockSize));
            used = 0;
        }
        const std::ptrdiff_t n = ReadSome(fd, blocks_.back().get() + used, kBlockSize - used);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw PellomarError(std::strerror(errno));
        if (n == 0) return;
        used += static_cast<std::size_t>(n);
        size_ += static_cast<std::uint64_t>(n);
        // Checked after each read, so an input of exactly the limit passes.
        if (size_ > limit)
            throw PellomarError("more than " + std::to_string(limit) + " bytes" + (wayOn.empty() ? "" : "; " + wayOn));
    }
}

void StandardInputSource::Read(void* dest, std::size_t size) {
    if (size > Remaining()) throw PellomarError("read past the end of the data");
    auto* out = static_cast<std::uint8_t*>(dest);
    while (size > 0) {
        const std::uint64_t block = pos_ / kBlockSize;
        const std::size_t at = static_cast<std::size_t>(pos_ % kBlockSize);
        // A read may span blocks: with pos_ at 1048570, 10 bytes are copied as 6 from this block
        // and 4 from the next.
        const std::size_t part = std::min(size, kBlockSize - at);
        std::memcpy(out, blocks_[static_cast<std::size_t>(block - firstBlock_)].get() + at, part);
        out += part;
        size -= part;
        pos_ += part;
        // Blocks wholly read are not needed again.
        while (!blocks_.empty() && (firstBlock_ + 1) * kBlockSize <= pos_) {
            blocks_.pop_front();
            ++firstBlock_;
        }
    }
}
