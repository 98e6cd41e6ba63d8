#pragma once
// A fixed table of paths that a signal or console handler may read while
// other threads claim and free its slots: the storage behind
// WatchTempFile (TempFileCleanup.h) on every system. The handler touches
// only the table's fixed storage and lock-free atomics, so it is safe to
// call from a POSIX signal handler.
#include <atomic>
#include <cstddef>
#include <string_view>

template <class Char, std::size_t Units, int Slots = 16>
class WatchedPaths {
    static_assert(std::atomic<int>::is_always_lock_free, "a handler may only read lock-free atomics");

public:
    // Stores `path` in a free slot and returns the slot, or -1 when every
    // slot is taken, the path is empty, too long or holds a NUL.
    int Watch(std::basic_string_view<Char> path) noexcept {
        if (path.empty() || path.size() >= Units || path.find(Char(0)) != path.npos) return -1;
        for (int i = 0; i < Slots; ++i) {
            Slot& slot = slots_[i];
            int expected = kFree;
            if (!slot.state.compare_exchange_strong(expected, kFilling, std::memory_order_acq_rel)) continue;
            path.copy(slot.path, path.size());
            slot.path[path.size()] = Char(0);
            slot.state.store(kArmed, std::memory_order_release);
            return i;
        }
        return -1;
    }

    // Frees a slot; -1 is ignored.
    void Unwatch(int slot) noexcept {
        if (slot < 0 || slot >= Slots) return;
        slots_[slot].state.store(kFree, std::memory_order_release);
    }

    // Calls remove(path) for every slot whose path is complete.
    template <class Remove>
    void ForEachWatched(Remove&& remove) noexcept {
        for (Slot& slot : slots_)
            if (slot.state.load(std::memory_order_acquire) == kArmed) remove(slot.path);
    }

private:
    // A slot is free, being filled, or armed (its path is complete and the
    // handler removes it).
    enum : int { kFree = 0, kFilling = 1, kArmed = 2 };

    struct Slot {
        std::atomic<int> state{kFree};
        Char path[Units]{};
    };

    Slot slots_[Slots];
};
