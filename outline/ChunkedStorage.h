#pragma once
// Append-only storage in chunks of fixed size, for the outline's millions of
// nodes and texts: growing never moves what is already stored, so building a
// large outline copies nothing and never holds a doubled array's spare half.
// Every addition first makes room (which may throw std::bad_alloc and then
// changes nothing) and then stores without failing.
//
// Restart() empties the storage but keeps its chunks for the next fill, so
// that building the next outline does not have to get fresh memory from the
// system page by page; Trim() gives back whatever the fill did not use.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// Full-size chunks kept for reuse.
template <class T>
class SpareChunks {
public:
    std::unique_ptr<T[]> Take(std::size_t size) {
        if (chunks_.empty()) return std::make_unique_for_overwrite<T[]>(size);
        auto chunk = std::move(chunks_.back());
        chunks_.pop_back();
        return chunk;
    }
    // Keeps the full-size ones of `chunks` (the others are freed); `chunks`
    // is left empty. Without memory for the list, nothing is kept.
    void Keep(std::vector<std::unique_ptr<T[]>>& chunks, std::size_t lastSize, std::size_t fullSize) {
        if (!chunks.empty() && lastSize != fullSize) chunks.pop_back();
        try {
            chunks_.reserve(chunks_.size() + chunks.size());
            for (auto& chunk : chunks) chunks_.push_back(std::move(chunk));
        } catch (const std::bad_alloc&) {
        }
        std::vector<std::unique_ptr<T[]>>().swap(chunks);
    }
    void Release() { std::vector<std::unique_ptr<T[]>>().swap(chunks_); }
    std::size_t Count() const { return chunks_.size(); }
    std::size_t ListBytes() const { return chunks_.capacity() * sizeof(std::unique_ptr<T[]>); }

private:
    std::vector<std::unique_ptr<T[]>> chunks_;
};

// Elements of a trivially copyable T in chunks of 2^kChunkBits.
template <class T, unsigned kChunkBits>
class ChunkedArray {
public:
    static constexpr std::size_t kChunkSize = std::size_t{1} << kChunkBits;

    std::size_t Size() const { return size_; }
    T& operator[](std::size_t i) { return chunks_[i >> kChunkBits][i & (kChunkSize - 1)]; }
    const T& operator[](std::size_t i) const { return chunks_[i >> kChunkBits][i & (kChunkSize - 1)]; }

    void MakeRoom() {
        if (size_ < capacity_) return;
        const std::size_t used = size_ % kChunkSize;
        if (used != 0) {
            // The last chunk was trimmed: give it its full size back.
            auto chunk = spare_.Take(kChunkSize);
            std::copy_n(chunks_.back().get(), used, chunk.get());
            chunks_.back() = std::move(chunk);
        } else {
            chunks_.push_back(spare_.Take(kChunkSize));
        }
        capacity_ = chunks_.size() * kChunkSize;
    }
    // Only after MakeRoom().
    void PushBack(const T& value) {
        (*this)[size_] = value;
        ++size_;
    }

    // Gives back the spare chunks and the unused end of the last chunk.
    void Trim() {
        spare_.Release();
        const std::size_t used = size_ % kChunkSize;
        if (used == 0 || capacity_ == size_) return;
        auto chunk = std::make_unique_for_overwrite<T[]>(used);
        std::copy_n(chunks_.back().get(), used, chunk.get());
        chunks_.back() = std::move(chunk);
        capacity_ = size_;
    }

    void Restart() {
        spare_.Keep(chunks_, capacity_ % kChunkSize == 0 ? kChunkSize : capacity_ % kChunkSize, kChunkSize);
        size_ = capacity_ = 0;
    }

    void Clear() {
        std::vector<std::unique_ptr<T[]>>().swap(chunks_);
        spare_.Release();
        size_ = capacity_ = 0;
    }

    std::size_t MemoryBytes() const {
        return (capacity_ + spare_.Count() * kChunkSize) * sizeof(T) +
               chunks_.capacity() * sizeof(std::unique_ptr<T[]>) + spare_.ListBytes();
    }

private:
    std::vector<std::unique_ptr<T[]>> chunks_;
    SpareChunks<T> spare_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0; // elements the chunks hold
};

// Byte strings kept whole in chunks of 1 MiB (a longer one gets a chunk of
// its own), each named by a 32-bit handle: chunk number and offset.
class TextChunks {
public:
    static constexpr unsigned kOffsetBits = 20;
    static constexpr std::size_t kChunkBytes = std::size_t{1} << kOffsetBits;
    static constexpr std::size_t kMostChunks = std::size_t{1} << (32 - kOffsetBits);

    // Whether `bytes` more can be stored, making room for them if need be;
    // false once the handles would run out. One byte more stays free, so
    // that even the handle after the last byte stored names a byte inside
    // the chunk (an empty text's start).
    bool MakeRoom(std::size_t bytes) {
        if (bytes < capacity_ - used_) return true;
        if (chunks_.size() >= kMostChunks) return false;
        const std::size_t size = std::max(kChunkBytes, bytes + 1);
        chunks_.push_back(size == kChunkBytes ? spare_.Take(size) : std::make_unique_for_overwrite<char[]>(size));
        oversized_ = oversized_ || size != kChunkBytes;
        held_ += size;
        capacity_ = size;
        used_ = 0;
        return true;
    }
    // Only after MakeRoom(bytes): takes `bytes` at the end and returns where
    // to write them, and in `handle` the handle of the first.
    char* Extend(std::size_t bytes, std::uint32_t& handle) {
        handle = static_cast<std::uint32_t>(((chunks_.size() - 1) << kOffsetBits) | used_);
        char* at = chunks_.back().get() + used_;
        used_ += bytes;
        return at;
    }

    const char* At(std::uint32_t handle) const {
        return chunks_[handle >> kOffsetBits].get() + (handle & (kChunkBytes - 1));
    }

    // Gives back the spare chunks and the unused end of the last chunk; the
    // next text starts a new one.
    void Trim() {
        spare_.Release();
        if (chunks_.empty() || used_ == capacity_) return;
        auto chunk = std::make_unique_for_overwrite<char[]>(used_);
        std::memcpy(chunk.get(), chunks_.back().get(), used_);
        chunks_.back() = std::move(chunk);
        held_ -= capacity_ - used_;
        capacity_ = used_;
    }

    void Restart() {
        // Only chunks of the standard size are worth keeping: not a trimmed
        // last one, and not when some chunk holds a single long text (too
        // rare to keep track of which).
        if (oversized_) {
            Clear();
            return;
        }
        spare_.Keep(chunks_, capacity_, kChunkBytes);
        held_ = capacity_ = used_ = 0;
    }

    void Clear() {
        std::vector<std::unique_ptr<char[]>>().swap(chunks_);
        spare_.Release();
        held_ = capacity_ = used_ = 0;
        oversized_ = false;
    }

    std::size_t MemoryBytes() const {
        return held_ + spare_.Count() * kChunkBytes + chunks_.capacity() * sizeof(std::unique_ptr<char[]>) +
               spare_.ListBytes();
    }

private:
    std::vector<std::unique_ptr<char[]>> chunks_;
    SpareChunks<char> spare_;
    std::size_t held_ = 0;     // bytes of all chunks
    std::size_t capacity_ = 0; // bytes of the last chunk
    std::size_t used_ = 0;     // bytes used in the last chunk
    bool oversized_ = false;   // some chunk holds a single long text
};
