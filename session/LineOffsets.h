#pragma once
// Where the file holds the value each line of an outline shows, as the dump
// with offsets writes it before the line's text: "@<offset>:<size> ". Asked
// line after line in the outline's order (a dump's walk), it knows each
// line's section from the last line below the root, and tells the mesh
// tree's lines, which nest as deep as the meshes hang, their group from one
// walk over the tree instead of a climb each: the work stays linear in the
// lines.
#include "outline/OutlineStore.h"
#include "wad/Wad.h"
#include "wad/WadOffsets.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class LineOffsets {
public:
    // The longest prefix: a 64-bit offset and a size of two digits.
    static constexpr std::uint64_t kLongestPrefix = 1 + 20 + 1 + 2 + 1;

    LineOffsets(const OutlineStore& store, const TWad& wad) : store_(store), wad_(wad), offsets_(wad) {}
    // "@<offset>:<size> " for a line that shows one value of the file (a
    // field, a one-value item, a count, a mesh-tree group, a keyframe's word
    // or rotation), empty for any other; valid until the next call.
    std::string_view PrefixOf(OutlineStore::NodeIndex node);

private:
    std::string_view MeshTreeLine(std::uint64_t after);
    std::string_view Prefix(std::uint64_t offset, std::uint64_t size);

    const OutlineStore& store_;
    const TWad& wad_;
    TWadOffsets offsets_;
    std::string text_;
    OutlineStore::NodeIndex rootLine_ = 0;
    bool inMeshTree_ = false;
    std::optional<std::vector<std::int64_t>> groupOfLine_;
};
