/*
 * Finds or appends texture pages and entries in a destination record, so that equal ones are
 * shared. The constructor copies the bitmap into a buffer and indexes whole pages by hash and
 * entries by their bytes. New pages reach the record only through Finish(), which must follow the
 * last Page(), while new entries go into its table at once.
 */
#include "TexturePool.h"

#include "pose/Textures.h"

#include "wad/PellomarError.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace {

std::uint64_t PageHash(std::span<const std::uint8_t> page) {
    return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(page.data()), page.size()));
}

// The bytes themselves are the key, so equal keys need no further comparison, unlike page hashes.
std::uint64_t EntryKey(const TWadTexture& entry) {
    std::uint64_t key = 0;
    std::memcpy(&key, entry.Bytes, sizeof key);
    return key;
}

// Pages the bitmap can hold: TextureSize is a signed 32-bit byte count, and
// an entry's page field is 16 bits.
constexpr std::uint64_t kPageBytes = std::uint64_t(kTexturePageBytes);
// Pages count from 0, so 0x10000 of them still fit the 16-bit field, the last being 65535.
constexpr std::uint64_t kMaxPages =
    std::min<std::uint64_t>(std::uint64_t(std::numeric_limits<std::int32_t>::max()) / kPageBytes, 0x10000);

} // namespace

TexturePool::TexturePool(TWad& dest) : dest_(dest) {
    const std::size_t size = dest.TextureBitmap ? std::size_t(std::max(dest.TextureSize, 0)) : 0;
    bitmap_.assign(dest.TextureBitmap.get(), dest.TextureBitmap.get() + size);
    const std::size_t wholePages = bitmap_.size() / kPageBytes;
    // A short last page stays out of the index, so no lookup compares past the buffer's end.
    for (std::uint32_t p = 0; p < wholePages; ++p)
        pages_.emplace(PageHash(std::span(bitmap_).subspan(std::size_t(p) * kPageBytes, kPageBytes)), p);
    for (std::uint32_t e = 0; e < dest.Textures.size(); ++e) entries_[EntryKey(dest.Textures[e])].push_back(e);
}

std::uint16_t TexturePool::Page(std::span<const std::uint8_t> texels) {
    std::vector<std::uint8_t> page(kPageBytes, 0);
    std::copy_n(texels.begin(), std::min<std::size_t>(texels.size(), kPageBytes), page.begin());
    const std::uint64_t hash = PageHash(page);
    // Different pages can share a hash, so the bytes decide.
    for (auto [it, end] = pages_.equal_range(hash); it != end; ++it) {
        const std::size_t at = std::size_t(it->second) * kPageBytes;
        if (std::equal(page.begin(), page.end(), bitmap_.begin() + std::ptrdiff_t(at))) return std::uint16_t(it->second);
    }
    // A short last page becomes whole before another follows it.
    const std::uint64_t index = (bitmap_.size() + kPageBytes - 1) / kPageBytes;
    if (index >= kMaxPages)
        throw PellomarError("the texture bitmap would need more than " + std::to_string(kMaxPages) +
                            " pages, more than TextureSize can hold");
    // With two and a half pages staged, index is 3: this fills up page 2, and the new page follows
    // it.
    bitmap_.resize(std::size_t(index) * kPageBytes, 0);
    bitmap_.insert(bitmap_.end(), page.begin(), page.end());
    pages_.emplace(hash, std::uint32_t(index));
    changed_ = true;
    return std::uint16_t(index);
}

std::uint32_t TexturePool::Entry(const TWadTexture& entry, bool mirroredQuad) {
    // The lowest such entry, so that equal meshes get equal texture words.
    if (const auto known = entries_.find(EntryKey(entry)); known != entries_.end())
        for (const std::uint32_t index : known->second)
            if (!mirroredQuad || index != 0) return index;
    // A mirrored quad's first entry goes at 1 or later: entry 0 gets a copy.
    if (mirroredQuad && dest_.Textures.empty()) AppendEntry(entry);
    // Also reached when a mirrored quad finds its bytes only at entry 0; the copy joins the same
    // key's list.
    return AppendEntry(entry);
}

std::uint32_t TexturePool::AppendEntry(const TWadTexture& entry) {
    const auto index = std::uint32_t(dest_.Textures.size());
    if (index >= std::uint32_t(std::numeric_limits<std::int32_t>::max()))
        throw PellomarError("the texture table would outgrow TextureCount");
    dest_.Textures.push_back(entry);
    dest_.TextureCount = std::int32_t(dest_.Textures.size());
    entries_[EntryKey(entry)].push_back(index);
    return index;
}

void TexturePool::Finish() {
    // Without a new page the record keeps its bitmap untouched, a short last page included.
    if (!changed_) return;
    dest_.TextureSize = std::int32_t(bitmap_.size());
    dest_.TextureBitmap = std::make_unique<std::uint8_t[]>(bitmap_.size());
    std::copy(bitmap_.begin(), bitmap_.end(), dest_.TextureBitmap.get());
    changed_ = false;
}
