#pragma once
// The mesh tree's words, decoded once: MeshTree holds, for every mesh of a
// movable after its first, one group of four 32-bit words, the nesting flag
// and the mesh's offset (dx, dy, dz) from the mesh it hangs below. The outline,
// its measure, the check and the pose rig all read groups and flags here.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr std::size_t kMeshGroupWords = 4; // flag, dx, dy, dz

// What a nesting flag tells: 0 hang the mesh below the previous mesh; 1 pop
// (go back one level, to the mesh kept there); 2 push (keep the previous mesh
// and hang the new one below it, one level deeper); 3 pop and push (hang the
// mesh below the mesh one level back, keeping that level).
enum class NestingFlag : std::uint8_t {
    HangBelowPrevious = 0,
    Pop = 1,
    Push = 2,
    PopAndPush = 3,
};

constexpr bool Pops(NestingFlag flag) { return flag == NestingFlag::Pop || flag == NestingFlag::PopAndPush; }
constexpr bool Pushes(NestingFlag flag) { return flag == NestingFlag::Push || flag == NestingFlag::PopAndPush; }

// A flag word above 3, read unsigned (so also every negative word), is damage:
// the outline repairs it to 0, and every reader takes it as 0 whether or not
// the record has been repaired, so that all of them hang the mesh alike.
constexpr bool IsDamagedNestingFlag(std::int32_t word) { return static_cast<std::uint32_t>(word) > 3; }
constexpr std::int32_t kRepairedNestingFlag = 0;

constexpr NestingFlag DecodeNestingFlag(std::int32_t word) {
    return IsDamagedNestingFlag(word) ? NestingFlag::HangBelowPrevious : static_cast<NestingFlag>(word);
}

struct MeshGroup {
    std::int32_t FlagWord = 0; // as stored, damage included (what the outline shows)
    NestingFlag Flag = NestingFlag::HangBelowPrevious;
    std::int32_t Dx = 0;
    std::int32_t Dy = 0;
    std::int32_t Dz = 0;
};

// Word index of group g's flag, g counted from 0 (the group of mesh g + 1).
constexpr std::size_t MeshGroupFirstWord(std::size_t group) { return group * kMeshGroupWords; }

// Groups of four whole words in `words`; an unfinished last group is not one.
constexpr std::size_t WholeMeshGroups(std::span<const std::int32_t> words) { return words.size() / kMeshGroupWords; }

// Group g of `words`, which must hold it whole (g < WholeMeshGroups).
constexpr MeshGroup DecodeMeshGroup(std::span<const std::int32_t> words, std::size_t group) {
    assert(group < WholeMeshGroups(words));
    const std::span<const std::int32_t> w = words.subspan(MeshGroupFirstWord(group), kMeshGroupWords);
    return MeshGroup{w[0], DecodeNestingFlag(w[0]), w[1], w[2], w[3]};
}
