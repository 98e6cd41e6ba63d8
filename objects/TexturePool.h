#pragma once
// The texture pages and entries of a WAD that objects are being moved into.
// A page or entry that the WAD already holds byte for byte is shared, never
// copied again; a new one is appended. The pages are staged here and written
// back into the WAD's bitmap by Finish().
#include "wad/Wad.h"

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

class TexturePool {
public:
    // Indexes the pages and entries `dest` holds. A short last page is padded
    // with zeros to a whole page once a page is appended after it.
    explicit TexturePool(TWad& dest);

    // The destination page holding these texels (at most one page; a short
    // page is padded with zeros). Throws PellomarError when the bitmap would
    // outgrow TextureSize or the entries' 16-bit page field.
    std::uint16_t Page(std::span<const std::uint8_t> texels);
    // The destination entry with these bytes, appended when new. A mirrored
    // quad cannot name entry 0, so for one (`mirroredQuad`) an entry 0 with
    // these bytes is copied instead.
    std::uint32_t Entry(const TWadTexture& entry, bool mirroredQuad);
    // Writes the staged pages into the destination's bitmap.
    void Finish();

private:
    std::uint32_t AppendEntry(const TWadTexture& entry);

    TWad& dest_;
    std::vector<std::uint8_t> bitmap_;
    bool changed_ = false;
    std::unordered_multimap<std::uint64_t, std::uint32_t> pages_;   // content hash -> page
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> entries_; // 8 bytes -> entries, lowest first
};
