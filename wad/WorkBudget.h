#pragma once
// The budget every command and the window work within, tied to the input:
// what a command may hold in memory and write is B = max(64 MiB, 256 times
// the input's size). Legitimate WADs need a few times their size; a hostile
// file that asks for much more is refused before the work begins, with what
// it would need. The sizes below are worked out from the counts alone, so the
// check costs nothing next to the work.
#include "RecordView.h"

#include <cstdint>
#include <string>

struct TWad;

inline constexpr std::uint64_t kBudgetFloor = std::uint64_t{64} << 20;
inline constexpr std::uint64_t kBudgetPerInputByte = 256;

// B for an input of `inputBytes`.
std::uint64_t WorkBudget(std::uint64_t inputBytes);

// The bytes SaveWad writes for the record.
std::uint64_t SavedWadBytes(const TWad& wad);
// The bytes SaveWad writes for the record once RebuildWad has re-packed it,
// from the rebuild's plan alone (nothing is copied); throws the PellomarError
// RebuildWad would throw when it refuses the record. Give it the repaired
// view to learn what the rebuild command, which outlines first, would write.
std::uint64_t RebuiltWadBytes(const RecordView& view);
// The counts of the sections RebuildWad re-packs, as it will leave them
// (MeshTree and Frames in words); throws as RebuiltWadBytes does.
struct TRebuiltCounts {
    std::int64_t StateChanges = 0, Dispatches = 0, Commands = 0, MeshTree = 0, Frames = 0;
};
TRebuiltCounts RebuiltCounts(const RecordView& view);
// The record a rebuild of `view` leaves, but for the texture bitmap and the
// mesh data, which no rebuild changes and which are left out (count 0): what
// measuring the rebuilt WAD's outline exactly needs, without a copy of the
// whole record. Throws the PellomarError RebuildWad would throw.
TWad RebuiltWithoutBlocks(const RecordView& view);

// Refuses work that needs more than the budget of an input of `inputBytes`:
// throws PellomarError "<what> would need <need>, more than the budget of
// <B> for a file of <size>" (sizes in readable units), and "; <wayOn>" when
// the caller has a way on ("--no-limits lifts it"). `what` says which work
// ("the outline of 99000000 lines"); the caller names the file.
void RequireWithinBudget(const std::string& what, std::uint64_t need, std::uint64_t inputBytes,
                         const std::string& wayOn = "");
// The same sentence for a need known to be over the budget.
std::string DescribeBudgetExcess(const std::string& what, std::uint64_t need, std::uint64_t inputBytes);

// "1.7 GiB", "312 KiB", "517 bytes".
std::string ReadableBytes(std::uint64_t bytes);
// The same rounded down, never more than `bytes`: for a need known only
// from below ("at least 188 MiB").
std::string ReadableBytesDown(std::uint64_t bytes);
