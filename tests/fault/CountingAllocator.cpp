// Replacement global operator new/delete that count. Sizes come from
// malloc_usable_size (_msize on Windows), so the unsized deletes need no header in front of each
// block; every form is replaced so that no block crosses allocators (which
// AddressSanitizer would rightly report).
#include "CountingAllocator.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

// Kept up to date outside a scope too, so freeing an older block inside a scope subtracts bytes
// that were added before.
std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};
std::atomic<std::size_t> largestRequest{0};
std::atomic<std::size_t> baselineBytes{0};
std::atomic<bool> measuring{false};

// A failed exchange reloads seen, so the loop stops once another thread has stored something as
// large. With candidate 80 and seen 50, a concurrent store of 100 makes the exchange fail and
// leaves 100 in place.
void RaiseTo(std::atomic<std::size_t>& value, std::size_t candidate) {
    std::size_t seen = value.load(std::memory_order_relaxed);
    while (candidate > seen && !value.compare_exchange_weak(seen, candidate, std::memory_order_relaxed)) {
    }
}

// Up to this alignment plain malloc is enough; allocation and release must both decide by it.
constexpr std::size_t kPlain = alignof(std::max_align_t);

// The C library's blocks and their real sizes. Windows' runtime has no
// aligned form that frees with free() and tells its size, so an over-aligned
// block is carved out of a larger plain one, whose address sits just before it.
#ifdef _WIN32
void* RawAllocate(std::size_t size, std::size_t alignment) {
    // malloc(0) may return null, which the callers would take for exhausted memory.
    if (alignment <= kPlain) return std::malloc(size == 0 ? 1 : size);
    // Keeps the sum below from wrapping round to a small block.
    if (size > SIZE_MAX - alignment - sizeof(void*)) return nullptr;
    void* raw = std::malloc(size + alignment + sizeof(void*));
    if (raw == nullptr) return nullptr;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw) + sizeof(void*);
    // Rounds up past the room kept for the pointer. With 8-byte pointers, alignment 64 and raw at
    // 1008, start is 1016 and aligned is 1024; the slot at 1016 then holds 1008.
    void* aligned = reinterpret_cast<void*>((start + alignment - 1) / alignment * alignment);
    static_cast<void**>(aligned)[-1] = raw;
    return aligned;
}
// The alignment must be the one the block was allocated with, since it alone tells whether a
// stored pointer precedes p.
void* RawBlock(void* p, std::size_t alignment) { return alignment <= kPlain ? p : static_cast<void**>(p)[-1]; }
std::size_t UsableSize(void* p, std::size_t alignment) { return ::_msize(RawBlock(p, alignment)); }
void RawFree(void* p, std::size_t alignment) { std::free(RawBlock(p, alignment)); }
#else
// aligned_alloc is given a multiple of the alignment: 100 bytes at alignment 64 become 128.
void* RawAllocate(std::size_t size, std::size_t alignment) {
    return alignment <= kPlain ? std::malloc(size == 0 ? 1 : size)
                               : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}
std::size_t UsableSize(void* p, std::size_t) { return malloc_usable_size(p); }
void RawFree(void* p, std::size_t) { std::free(p); }
#endif

// Live bytes grow by the block's usable size, while the largest request records the size the
// caller asked for. The live figure comes from this thread's own fetch_add, so a peak reached here
// is not missed when another thread frees at once.
void* Allocate(std::size_t size, std::size_t alignment) {
    void* p = RawAllocate(size, alignment);
    if (p == nullptr) return nullptr;
    const std::size_t usable = UsableSize(p, alignment);
    const std::size_t live = liveBytes.fetch_add(usable, std::memory_order_relaxed) + usable;
    if (measuring.load(std::memory_order_relaxed)) {
        RaiseTo(largestRequest, size);
        RaiseTo(peakBytes, live);
    }
    return p;
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
    void* p = Allocate(size, alignment);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

// The size is read before the block is freed, and is the same measure Allocate added, so the two
// cancel out.
void Release(void* p, std::size_t alignment = kPlain) noexcept {
    if (p == nullptr) return;
    liveBytes.fetch_sub(UsableSize(p, alignment), std::memory_order_relaxed);
    RawFree(p, alignment);
}

} // namespace

// Peak starts at the current live bytes, not zero, and measuring is switched on last so that
// counting starts from the reset figures.
AllocationScope::AllocationScope() {
    const std::size_t live = liveBytes.load();
    baselineBytes = live;
    peakBytes = live;
    largestRequest = 0;
    measuring = true;
}

AllocationScope::~AllocationScope() { measuring = false; }

// Memory freed inside the scope makes room below the baseline: from 5000 live bytes, freeing 1000
// and allocating 600 gives a peak of 0. The comparison keeps the unsigned subtraction from
// wrapping.
AllocationFigures AllocationScope::Figures() const {
    const std::size_t peak = peakBytes.load();
    const std::size_t base = baselineBytes.load();
    return {largestRequest.load(), peak > base ? peak - base : 0};
}

void* operator new(std::size_t size) { return AllocateOrThrow(size, kPlain); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size, kPlain); }
// The nothrow forms hand back null where the others throw bad_alloc.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, kPlain); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, kPlain); }
void* operator new(std::size_t size, std::align_val_t a) { return AllocateOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(a));
}

void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
// The size passed in is ignored, because Release asks the C library for it.
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
// The aligned forms must pass the alignment on, or Windows would free the inner address instead of
// the raw block.
void operator delete(void* p, std::align_val_t a) noexcept { Release(p, static_cast<std::size_t>(a)); }
void operator delete[](void* p, std::align_val_t a) noexcept { Release(p, static_cast<std::size_t>(a)); }
void operator delete(void* p, std::size_t, std::align_val_t a) noexcept { Release(p, static_cast<std::size_t>(a)); }
void operator delete[](void* p, std::size_t, std::align_val_t a) noexcept { Release(p, static_cast<std::size_t>(a)); }
void operator delete(void* p, std::align_val_t a, const std::nothrow_t&) noexcept { Release(p, static_cast<std::size_t>(a)); }
void operator delete[](void* p, std::align_val_t a, const std::nothrow_t&) noexcept { Release(p, static_cast<std::size_t>(a)); }
