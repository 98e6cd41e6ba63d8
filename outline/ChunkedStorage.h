#pragma once
// Append-only storage in chunks of fixed size, for the outline's millions of
// nodes and texts: growing never moves what is already stored, so building a
// large outline copies nothing and never holds a doubled array's spare half.
// Every addition first makes room (which may throw std::bad_alloc and then
// changes nothing) and then stores without failing.
//
// Restart() empties the storage but keeps its chunks for the next fill, so
// that building the next outline does not have to get fresh memory from the
// system page by page; Trim() gives back whatever the fill did not use, and
// TrimmedMemoryBytes() says what MemoryBytes() would be after it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

// Chunks come from malloc, so that trimming one (and growing it back for
// the next outline) can keep its pages in place instead of copying them to
// fresh ones. The elements are trivially copyable.
struct FreeChunk {
    void operator()(void* chunk) const { std::free(chunk); }
};
template <class T>
using Chunk = std::unique_ptr<T[], FreeChunk>;

template <class T>
Chunk<T> NewChunk(std::size_t size) {
    void* chunk = std::malloc(size * sizeof(T));
    if (chunk == nullptr) throw std::bad_alloc();
    return Chunk<T>(static_cast<T*>(chunk));
}

// Gives `chunk` room for `size` elements, keeping those it holds; when
// shrinking without memory to spare, it stays as it is.
template <class T>
void ResizeChunk(Chunk<T>& chunk, std::size_t size, bool shrinking) {
    void* resized = std::realloc(chunk.get(), size * sizeof(T));
    if (resized == nullptr) {
        if (shrinking) return;
        throw std::bad_alloc();
    }
    (void)chunk.release();
    chunk.reset(static_cast<T*>(resized));
}

// Chunks kept for reuse, with their sizes.
template <class T>
class SpareChunks {
public:
    // A chunk of `size` elements: a kept one, grown if it was trimmed, or a new one.
    Chunk<T> Take(std::size_t size) {
        if (chunks_.empty()) return NewChunk<T>(size);
        if (chunks_.back().size != size) ResizeChunk(chunks_.back().chunk, size, false);
        auto chunk = std::move(chunks_.back().chunk);
        chunks_.pop_back();
        return chunk;
    }
    // Keeps `chunks`, each of `fullSize` elements but the last, of
    // `lastSize`; `chunks` is left empty. Without memory for the list,
    // nothing is kept.
    void Keep(std::vector<Chunk<T>>& chunks, std::size_t lastSize, std::size_t fullSize) {
        try {
            chunks_.reserve(chunks_.size() + chunks.size());
            // The last one is taken last.
            for (std::size_t i = chunks.size(); i-- > 0;)
                chunks_.push_back({std::move(chunks[i]), i + 1 == chunks.size() ? lastSize : fullSize});
        } catch (const std::bad_alloc&) {
        }
        std::vector<Chunk<T>>().swap(chunks);
    }
    void Release() { std::vector<Kept>().swap(chunks_); }
    std::size_t Elements() const {
        std::size_t total = 0;
        for (const Kept& kept : chunks_) total += kept.size;
        return total;
    }
    std::size_t ListBytes() const { return chunks_.capacity() * sizeof(Kept); }

private:
    struct Kept {
        Chunk<T> chunk;
        std::size_t size;
    };
    std::vector<Kept> chunks_;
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
        if (size_ % kChunkSize != 0) {
            // The last chunk was trimmed: give it its full size back.
            ResizeChunk(chunks_.back(), kChunkSize, false);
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
        if (TrimmedCapacity() == capacity_) return;
        ResizeChunk(chunks_.back(), size_ % kChunkSize, true);
        capacity_ = size_;
    }
    // What MemoryBytes() is once trimmed, without trimming.
    std::size_t TrimmedMemoryBytes() const { return TrimmedCapacity() * sizeof(T) + chunks_.capacity() * sizeof(Chunk<T>); }

    void Restart() {
        spare_.Keep(chunks_, capacity_ % kChunkSize == 0 ? kChunkSize : capacity_ % kChunkSize, kChunkSize);
        size_ = capacity_ = 0;
    }

    void Clear() {
        std::vector<Chunk<T>>().swap(chunks_);
        spare_.Release();
        size_ = capacity_ = 0;
    }

    std::size_t MemoryBytes() const {
        return (capacity_ + spare_.Elements()) * sizeof(T) + chunks_.capacity() * sizeof(Chunk<T>) +
               spare_.ListBytes();
    }

private:
    // A last chunk filled to its end (or just added, still empty) stays whole.
    std::size_t TrimmedCapacity() const { return size_ % kChunkSize == 0 ? capacity_ : size_; }

    std::vector<Chunk<T>> chunks_;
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
        // A chunk left behind shorter than full (trimmed, and then a text
        // added after all: an edited line's) cannot be kept as a full one.
        oversized_ = oversized_ || (!chunks_.empty() && capacity_ != kChunkBytes);
        const std::size_t size = std::max(kChunkBytes, bytes + 1);
        chunks_.push_back(size == kChunkBytes ? spare_.Take(size) : NewChunk<char>(size));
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
        if (!TrimsLastChunk()) return;
        ResizeChunk(chunks_.back(), used_, true);
        held_ -= capacity_ - used_;
        capacity_ = used_;
    }
    // What MemoryBytes() is once trimmed, without trimming.
    std::size_t TrimmedMemoryBytes() const {
        return held_ - (TrimsLastChunk() ? capacity_ - used_ : 0) + chunks_.capacity() * sizeof(Chunk<char>);
    }

    void Restart() {
        // Not worth keeping track of which chunk holds a single long text
        // (too rare): then none is kept.
        if (oversized_) {
            Clear();
            return;
        }
        spare_.Keep(chunks_, capacity_, kChunkBytes);
        held_ = capacity_ = used_ = 0;
    }

    void Clear() {
        std::vector<Chunk<char>>().swap(chunks_);
        spare_.Release();
        held_ = capacity_ = used_ = 0;
        oversized_ = false;
    }

    std::size_t MemoryBytes() const {
        return held_ + spare_.Elements() + chunks_.capacity() * sizeof(Chunk<char>) + spare_.ListBytes();
    }

private:
    // An empty last chunk (none used yet) stays whole.
    bool TrimsLastChunk() const { return !chunks_.empty() && used_ != 0 && used_ != capacity_; }

    std::vector<Chunk<char>> chunks_;
    SpareChunks<char> spare_;
    std::size_t held_ = 0;     // bytes of all chunks
    std::size_t capacity_ = 0; // bytes of the last chunk
    std::size_t used_ = 0;     // bytes used in the last chunk
    bool oversized_ = false;   // some chunk holds a single long text
};
