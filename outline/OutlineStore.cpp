#include "OutlineStore.h"

#include "wad/PellomarError.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <new>
#include <string_view>
#include <string>

namespace {

constexpr std::uint8_t kLongText = 0xFF;
constexpr std::size_t kLengthPrefix = sizeof(std::uint32_t);
// The marks in a first child's parent field; the rest is a count or a position.
constexpr std::uint32_t kFirstChild = 0x80000000u;
constexpr std::uint32_t kBranchyParent = 0x40000000u;
constexpr std::uint32_t kInfoValue = 0x3FFFFFFFu; // holds kMaxNodeLimit

// The cache of recent texts starts small and grows with the outline, one
// entry per few nodes, up to 2^12 entries (32 KiB): small enough to stay in
// the processor's nearest cache, large enough to catch the lines that
// keyframes and sections repeat. A larger one would also catch lines that
// repeat far apart, but every look-up would then wait for memory.
constexpr std::size_t kFirstRecentTexts = 1024;
constexpr std::size_t kMostRecentTexts = std::size_t{1} << 12;
// Keys are compared in the cache itself, without reading the text, so their
// cache can be larger: up to 2^14 entries (256 KiB).
constexpr std::size_t kMostRecentKeys = std::size_t{1} << 14;
constexpr std::size_t kNodesPerRecentText = 4;
constexpr std::uint16_t kLookupRound = 256;
constexpr int kWorthwhileFinds = 16;
constexpr std::uint16_t kSkippedRounds = 15;

template <typename T>
void Release(std::vector<T>& v) {
    std::vector<T>().swap(v);
}

template <typename T>
std::size_t CapacityBytes(const std::vector<T>& v) {
    return v.capacity() * sizeof(T);
}

// Outline lines are a few dozen bytes: hashing, comparing and copying them a
// word at a time, the last word overlapping the one before, is much quicker
// than the general-purpose routines that must handle any length.
std::uint64_t Load64(const char* p) {
    std::uint64_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::uint32_t Load32(const char* p) {
    std::uint32_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The bytes of a short text (at most 254) as a few words: 8-byte words with
// the last one overlapping the one before, or two overlapping 4-byte words,
// or the first, middle and last byte. Two texts of the same size are equal
// exactly when their words are.
template <class Visit>
void ForEachWord(const char* text, std::size_t size, Visit visit) {
    if (size >= 8) {
        const char* last = text + size - 8;
        for (const char* p = text; p < last; p += 8) visit(Load64(p));
        visit(Load64(last));
    } else if (size >= 4) {
        visit(Load32(text) | (std::uint64_t{Load32(text + size - 4)} << 32));
    } else if (size > 0) {
        visit(static_cast<std::uint8_t>(text[0]) | (std::uint64_t{static_cast<std::uint8_t>(text[size / 2])} << 8) |
              (std::uint64_t{static_cast<std::uint8_t>(text[size - 1])} << 16));
    }
}

// A hash of a short text from at most four words: the first sixteen and the
// last sixteen bytes (overlapping in shorter texts), with no loop whose end
// the processor would have to guess. Bytes in the middle of a long text take
// no part: texts differing only there share a slot and fingerprint, and the
// comparison then tells them apart. The words are multiplied independently
// and only rotated into the sum, so several are worked on at once.
std::uint64_t HashText(std::string_view text) {
    const char* p = text.data();
    const std::size_t size = text.size();
    std::uint64_t h = size;
    if (size >= 16) {
        h ^= (Load64(p) * 0x9E3779B97F4A7C15u) ^ std::rotl(Load64(p + 8) * 0xC2B2AE3D27D4EB4Fu, 17) ^
             std::rotl(Load64(p + size - 16) * 0x165667B19E3779F9u, 31) ^
             std::rotl(Load64(p + size - 8) * 0x27D4EB2F165667C5u, 47);
    } else if (size >= 8) {
        h ^= (Load64(p) * 0x9E3779B97F4A7C15u) ^ std::rotl(Load64(p + size - 8) * 0xC2B2AE3D27D4EB4Fu, 17);
    } else {
        ForEachWord(p, size, [&h](std::uint64_t word) { h ^= word * 0x9E3779B97F4A7C15u; });
    }
    // Products carry input bits only upwards: stir the high half down.
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDu;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53u;
    return h ^ (h >> 33);
}

bool SameBytes(const char* a, const char* b, std::size_t size) {
    if (size >= 8) {
        std::uint64_t differ = 0;
        for (std::size_t i = 0; i + 8 < size; i += 8) differ |= Load64(a + i) ^ Load64(b + i);
        return (differ | (Load64(a + size - 8) ^ Load64(b + size - 8))) == 0;
    }
    if (size >= 4) return ((Load32(a) ^ Load32(b)) | (Load32(a + size - 4) ^ Load32(b + size - 4))) == 0;
    for (std::size_t i = 0; i < size; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

void CopyBytes(char* to, const char* from, std::size_t size) {
    if (size < 4) {
        for (std::size_t i = 0; i < size; ++i) to[i] = from[i];
        return;
    }
    if (size < 8) {
        std::memcpy(to, from, 4);
        std::memcpy(to + size - 4, from + size - 4, 4);
        return;
    }
    for (std::size_t i = 0; i + 8 < size; i += 8) std::memcpy(to + i, from + i, 8);
    std::memcpy(to + size - 8, from + size - 8, 8);
}

[[noreturn, gnu::noinline, gnu::cold]] void ThrowNoSuchParent(std::size_t parent, std::size_t count) {
    throw PellomarError("Cannot add an outline line below line " + std::to_string(parent) +
                        ": the outline has only " + std::to_string(count) + " lines");
}

[[noreturn, gnu::noinline, gnu::cold]] void ThrowParentOffPath(std::size_t parent) {
    throw PellomarError("Cannot add an outline line below line " + std::to_string(parent) +
                        ": lines can only be added below the path to the line added last");
}

[[noreturn, gnu::noinline, gnu::cold]] void ThrowTooManyNodes(std::size_t limit) {
    throw PellomarError("The outline would have more than " + std::to_string(limit) +
                        " lines; the WAD is probably damaged");
}

[[noreturn]] void ThrowInvalidIndex() { throw PellomarError("Invalid index"); }

} // namespace

void OutlineStore::Clear() {
    Restart();
    nodes_.Clear();
    texts_.Clear();
}

void OutlineStore::Restart() {
    nodes_.Restart();
    texts_.Restart();
    branchySlots_ = branchyParents_ = 0;
    lastParent_ = kNoNode;
    Release(recentTexts_); // their entries name texts that are gone
    Release(recentKeys_);
    textLookups_ = {};
    keyLookups_ = {};
    Release(childSlots_);
    kept_.Release();
    Release(keptRows_);
    sealed_ = false;
}

// Gives the branchy parents their child counts back, so that adding can go on.
void OutlineStore::ReleaseChildIndex() {
    const std::size_t count = Count();
    for (std::size_t i = 1; i < count; ++i) {
        std::uint32_t& info = nodes_[i].parent;
        if ((info & (kFirstChild | kBranchyParent)) == (kFirstChild | kBranchyParent))
            info = kFirstChild | kBranchyParent | childSlots_[info & kInfoValue];
    }
    Release(childSlots_);
    kept_.Release();
    Release(keptRows_);
    sealed_ = false;
}

void OutlineStore::SetNodeLimit(std::size_t limit) { nodeLimit_ = std::min(limit, kMaxNodeLimit); }

OutlineStore::NodeIndex OutlineStore::AddRoot(std::string_view text) {
    if (!Empty()) throw PellomarError("The outline already has its top line; clear it before adding another");
    return Append(kNoNode, text);
}

[[gnu::always_inline]] inline void OutlineStore::CheckParent(NodeIndex parent) const {
    const std::size_t count = Count();
    if (parent >= count) ThrowNoSuchParent(parent, count);
    // The parent must be the node added last or one of its ancestors. A
    // parent always precedes its children, so climbing from the last node
    // stops at the parent or passes below it. Over a whole build the climb
    // costs no more steps than the nodes it leaves behind for good.
    const auto last = static_cast<NodeIndex>(count - 1);
    if (parent == last || parent == lastParent_) return; // nearly always: a child or a sibling
    NodeIndex onPath = lastParent_;
    while (onPath > parent) onPath = ParentOf(onPath);
    if (onPath != parent) ThrowParentOffPath(parent);
}

OutlineStore::NodeIndex OutlineStore::AddChild(NodeIndex parent, std::string_view text) {
    CheckParent(parent);
    return Append(parent, text);
}

namespace {

template <class Entry>
void GrowCache(std::vector<Entry>& cache, std::size_t nodes, std::size_t most) {
    if (cache.size() < most && nodes >= cache.size() * kNodesPerRecentText)
        cache.assign(std::max(kFirstRecentTexts, cache.size() * 2), Entry{});
}

std::size_t KeySlot(std::uint64_t key, std::size_t slots) {
    std::uint64_t h = key * 0x9E3779B97F4A7C15u;
    h ^= h >> 32;
    return static_cast<std::size_t>(h) & (slots - 1);
}

} // namespace

// After every round of look-ups, a record that found less than one in
// kWorthwhileFinds skips the next kSkippedRounds rounds.
bool OutlineStore::LookupRecord::WorthLookingUp() {
    if (skipping == 0) return true;
    --skipping;
    return false;
}

void OutlineStore::LookupRecord::Looked(bool wasFound) {
    found = static_cast<std::uint16_t>(found + (wasFound ? 1 : 0));
    if (++lookups < kLookupRound) return;
    if (found * kWorthwhileFinds < kLookupRound) skipping = kLookupRound * kSkippedRounds;
    lookups = found = 0;
}

bool OutlineStore::AddChildByKey(NodeIndex parent, std::uint64_t key) {
    CheckParent(parent);
    LookupRecord& record = keyLookups_[key >> 56];
    if (recentKeys_.empty() || !record.WorthLookingUp()) return false;
    const RecentKey& recent = recentKeys_[KeySlot(key, recentKeys_.size())];
    const bool found = recent.start != 0 && recent.key == key;
    record.Looked(found);
    if (!found) return false;
    MakeRoomForNode();
    Link(parent, recent.start);
    return true;
}

OutlineStore::NodeIndex OutlineStore::AddChild(NodeIndex parent, std::string_view text, std::uint64_t key) {
    CheckParent(parent);
    MakeRoomForNode();
    std::uint32_t start = 0;
    try {
        GrowCache(recentKeys_, Count(), kMostRecentKeys);
        start = AppendText(text);
    } catch (const std::bad_alloc&) {
        throw PellomarError("Out of memory");
    }
    if (keyLookups_[key >> 56].skipping == 0) recentKeys_[KeySlot(key, recentKeys_.size())] = {key, start};
    return Link(parent, start);
}

[[gnu::always_inline]] inline void OutlineStore::MakeRoomForNode() {
    if (Count() >= nodeLimit_) ThrowTooManyNodes(nodeLimit_);
    try {
        nodes_.MakeRoom();
    } catch (const std::bad_alloc&) {
        throw PellomarError("Out of memory");
    }
}

// Inlined: these run once per node. Everything that can fail comes first
// and leaves the nodes as they were.
[[gnu::always_inline]] inline OutlineStore::NodeIndex OutlineStore::Append(NodeIndex parent, std::string_view text) {
    MakeRoomForNode();
    std::uint32_t start = 0;
    try {
        start = StoreText(text);
    } catch (const std::bad_alloc&) {
        throw PellomarError("Out of memory");
    }
    return Link(parent, start);
}

// Adds the node once there is room for it and its text is stored; cannot fail.
[[gnu::always_inline]] inline OutlineStore::NodeIndex OutlineStore::Link(NodeIndex parent, std::uint32_t textStart) {
    if (sealed_) ReleaseChildIndex();
    const auto node = static_cast<NodeIndex>(Count());
    lastParent_ = parent;
    if (parent == kNoNode) {
        nodes_.PushBack({kNoNode, textStart});
    } else if (node == parent + 1) {
        nodes_.PushBack({kFirstChild | 1, textStart});
        if (parent != 0) {
            // The parent now has a child, so its own parent is branchy.
            std::uint32_t& grandparent = nodes_[std::size_t{ParentOf(parent)} + 1].parent;
            if ((grandparent & kBranchyParent) == 0) {
                grandparent |= kBranchyParent;
                branchySlots_ += grandparent & kInfoValue;
                ++branchyParents_;
            }
        }
    } else {
        nodes_.PushBack({parent, textStart});
        std::uint32_t& siblings = nodes_[std::size_t{parent} + 1].parent;
        if ((siblings & kBranchyParent) != 0) ++branchySlots_;
        ++siblings;
    }
    return node;
}

[[gnu::always_inline]] inline std::uint32_t OutlineStore::StoreText(std::string_view text) {
    if (text.size() >= kLongText) return AppendText(text); // too rare and too long to look up
    LookupRecord& record = textLookups_[text.size()];
    if (!record.WorthLookingUp()) return AppendText(text);

    GrowCache(recentTexts_, Count(), kMostRecentTexts);
    const std::uint64_t hash = HashText(text);
    RecentText& recent = recentTexts_[hash & (recentTexts_.size() - 1)];
    const auto fingerprint = static_cast<std::uint32_t>(hash >> 32);
    bool found = false;
    std::uint32_t start = recent.start;
    if (start != 0 && recent.fingerprint == fingerprint) {
        const char* earlier = texts_.At(start);
        found = static_cast<std::uint8_t>(earlier[-1]) == text.size() && SameBytes(earlier, text.data(), text.size());
    }
    if (!found) {
        start = AppendText(text);
        recent = {start, fingerprint};
    }
    record.Looked(found);
    return start;
}

// Appends the length byte (and for a long text the length word before it)
// and the text; all or nothing.
[[gnu::always_inline]] inline std::uint32_t OutlineStore::AppendText(std::string_view text) {
    const bool isLong = text.size() >= kLongText;
    const std::size_t header = isLong ? kLengthPrefix + 1 : 1;
    if (!texts_.MakeRoom(header + text.size()))
        throw PellomarError("The outline's text would take more than 4 GiB; the WAD is probably damaged");
    std::uint32_t start = 0;
    char* out = texts_.Extend(header + text.size(), start) + header;
    start += static_cast<std::uint32_t>(header);
    out[-1] = static_cast<char>(isLong ? kLongText : text.size());
    if (isLong) {
        const auto length = static_cast<std::uint32_t>(text.size());
        std::memcpy(out - header, &length, kLengthPrefix);
        std::memcpy(out, text.data(), text.size());
    } else {
        CopyBytes(out, text.data(), text.size());
    }
    return start;
}

std::size_t OutlineStore::Count() const { return nodes_.Size(); }

void OutlineStore::CheckNode(NodeIndex node) const {
    if (node >= Count()) ThrowInvalidIndex();
}

void OutlineStore::CheckSealed() const {
    if (!sealed_) throw PellomarError("The outline is still being built; it can be browsed once it is complete");
}

std::string_view OutlineStore::Text(NodeIndex node) const {
    CheckNode(node);
    const char* text = texts_.At(nodes_[node].textStart);
    std::size_t length = static_cast<std::uint8_t>(text[-1]);
    if (length == kLongText) length = Load32(text - 1 - kLengthPrefix);
    return {text, length};
}

OutlineStore::NodeIndex OutlineStore::ParentOf(std::size_t node) const {
    const std::uint32_t parent = nodes_[node].parent;
    if (node == 0) return kNoNode;
    return (parent & kFirstChild) != 0 ? static_cast<NodeIndex>(node - 1) : parent;
}

OutlineStore::NodeIndex OutlineStore::Parent(NodeIndex node) const {
    CheckNode(node);
    return ParentOf(node);
}

std::uint32_t OutlineStore::ChildInfo(NodeIndex node) const {
    const std::size_t first = std::size_t{node} + 1;
    if (first >= Count()) return 0;
    const std::uint32_t info = nodes_[first].parent;
    return (info & kFirstChild) != 0 ? info : 0;
}

void OutlineStore::Seal() {
    if (sealed_) return;
    const std::size_t count = Count();
    try {
        // The growth slack and the adding helpers are not needed any more.
        nodes_.Trim();
        texts_.Trim();
        Release(recentTexts_);
        Release(recentKeys_);

        // The blocks of the branchy parents, laid out in pre-order: a block
        // is placed when its parent's first child is reached and filled by the
        // parent's later children as they come, its first entry counting them.
        std::vector<NodeIndex> blocks(branchySlots_);
        std::vector<std::uint32_t> rows(branchySlots_ - branchyParents_);
        RankedBits kept;
        kept.Reset(count);
        std::uint32_t nextBlock = 0;
        std::size_t nextRow = 0;
        for (std::size_t i = 1; i < count; ++i) {
            std::uint32_t& field = nodes_[i].parent;
            if ((field & kFirstChild) != 0) {
                if ((field & kBranchyParent) == 0) continue;
                const std::uint32_t children = field & kInfoValue;
                blocks[nextBlock] = 1;
                field = kFirstChild | kBranchyParent | nextBlock;
                nextBlock += children;
                continue;
            }
            const std::uint32_t parentInfo = nodes_[std::size_t{field} + 1].parent;
            if ((parentInfo & kBranchyParent) == 0) continue;
            const std::uint32_t block = parentInfo & kInfoValue;
            const std::uint32_t row = blocks[block]++;
            blocks[block + row] = static_cast<NodeIndex>(i);
            rows[nextRow++] = row;
            kept.Set(i);
        }
        assert(nextBlock == blocks.size() && nextRow == rows.size());
        kept.Index();
        childSlots_ = std::move(blocks);
        keptRows_ = std::move(rows);
        kept_ = std::move(kept);
        sealed_ = true;
    } catch (const std::bad_alloc&) {
        throw PellomarError("Out of memory");
    }
}

bool OutlineStore::Sealed() const { return sealed_; }

std::uint32_t OutlineStore::ChildCount(NodeIndex node) const {
    CheckSealed();
    CheckNode(node);
    const std::uint32_t info = ChildInfo(node);
    if (info == 0) return 0;
    return (info & kBranchyParent) != 0 ? childSlots_[info & kInfoValue] : info & kInfoValue;
}

OutlineStore::NodeIndex OutlineStore::Child(NodeIndex parent, std::uint32_t row) const {
    if (row >= ChildCount(parent)) ThrowInvalidIndex();
    if (row == 0) return parent + 1;
    const std::uint32_t info = ChildInfo(parent);
    return (info & kBranchyParent) != 0 ? childSlots_[(info & kInfoValue) + row] : parent + 1 + row;
}

std::uint32_t OutlineStore::Row(NodeIndex node) const {
    CheckSealed();
    CheckNode(node);
    if (node == 0 || (nodes_[node].parent & kFirstChild) != 0) return 0;
    const NodeIndex parent = nodes_[node].parent;
    if ((ChildInfo(parent) & kBranchyParent) == 0) return node - parent - 1;
    return keptRows_[kept_.Rank(node)];
}

OutlineStore::NodeIndex OutlineStore::NodeAt(std::int64_t index) const {
    if (index < 0 || static_cast<std::uint64_t>(index) >= Count()) ThrowInvalidIndex();
    return static_cast<NodeIndex>(index);
}

std::size_t OutlineStore::MemoryBytes() const {
    return nodes_.MemoryBytes() + texts_.MemoryBytes() + CapacityBytes(recentTexts_) + CapacityBytes(recentKeys_) +
           CapacityBytes(childSlots_) +
           kept_.MemoryBytes() + CapacityBytes(keptRows_);
}
