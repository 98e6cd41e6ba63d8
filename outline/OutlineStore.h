#pragma once
// The outline: a read-only tree of text lines, held compactly enough for a
// few million nodes. Nodes are only ever appended below a node on the path
// from the root to the node added last, so the order of addition is the
// pre-order: a node's pre-order index is its position here. There is no
// object on the heap per node: two 32-bit fields per node and the texts,
// both in chunks that never move, and once sealed a small index.
#include "ChunkedStorage.h"
#include "RankedBits.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class OutlineStore {
public:
    using NodeIndex = std::uint32_t;
    static constexpr NodeIndex kNoNode = 0xFFFFFFFFu;
    static constexpr std::size_t kDefaultNodeLimit = 100'000'000;
    static constexpr std::size_t kMaxNodeLimit = 0x3FFFFFFF; // counts and positions fit in 30 bits

    // Removes every node and gives back all memory.
    void Clear();
    // Removes every node but keeps the memory for the next outline, which so
    // need not get it fresh from the system; the next Seal() gives back what
    // that outline leaves unused.
    void Restart();

    // Adds the one top-level node; the store must be empty.
    NodeIndex AddRoot(std::string_view text);
    // Adds `text` as the last child of `parent`, which must lie on the path
    // from the root to the node added last.
    NodeIndex AddChild(NodeIndex parent, std::string_view text);

    // Lines whose text follows from a few small values (a rotation from its
    // mesh number and words, a field from its label and value) can also be
    // added by a key made of those values, equal keys meaning equal texts.
    // AddChildByKey adds the line, as the last child of `parent`, only if a
    // recent line was added under the same key, sharing its text; it tells
    // whether it did (the new node is then the last one). Otherwise the text
    // is to be composed and added with its key, which remembers it.
    bool AddChildByKey(NodeIndex parent, std::uint64_t key);
    NodeIndex AddChild(NodeIndex parent, std::string_view text, std::uint64_t key);

    std::size_t Count() const;
    bool Empty() const { return Count() == 0; }
    std::string_view Text(NodeIndex node) const;
    NodeIndex Parent(NodeIndex node) const; // kNoNode for the root

    // Navigation by row, in constant time. Valid once Seal() has run after the
    // last addition (the builder seals at the end of every build, also a failed one);
    // before that, and for a node or row that does not exist, they throw PellomarError.
    // Text, Parent and NodeAt work at any time.
    void Seal();
    bool Sealed() const;
    std::uint32_t ChildCount(NodeIndex node) const;
    NodeIndex Child(NodeIndex parent, std::uint32_t row) const;
    std::uint32_t Row(NodeIndex node) const; // position among its parent's children

    // The node at a pre-order index; throws PellomarError("Invalid index") when out of range.
    NodeIndex NodeAt(std::int64_t index) const;

    // Bytes held by the store's arrays and text buffer (capacity, not size).
    std::size_t MemoryBytes() const;

    // The most nodes an outline may have before adding refuses with an error
    // that calls the WAD damaged: the guard against a file whose counts would
    // make the outline exhaust memory. At most kMaxNodeLimit.
    void SetNodeLimit(std::size_t limit);
    std::size_t NodeLimit() const { return nodeLimit_; }

private:
    // Per node, in pre-order: its parent and the handle of its text in
    // texts_. A first child's parent is the node before it, so its parent
    // field, marked kFirstChild, describes the parent instead: its child
    // count, and kBranchyParent once one of its children has children of its
    // own. A parent without that mark is "flat": its children follow it
    // directly, child r being node p + 1 + r, at row r. Seal() replaces a
    // branchy parent's count by the start of its block in childSlots_:
    // [child count, child 1, child 2, ...], and keeps the rows of the
    // branchy parents' later children in keptRows_, in pre-order.
    struct NodeRecord {
        std::uint32_t parent;
        std::uint32_t textStart;
    };
    // A recently added line's key and where its text starts.
    struct RecentKey {
        std::uint64_t key;
        std::uint32_t start; // 0: empty slot
    };
    // A recently stored text: where it starts and a fingerprint of it, so that
    // a text that only shares the slot is told apart without reading the text.
    struct RecentText {
        std::uint32_t start; // 0: empty slot (no text starts at handle 0)
        std::uint32_t fingerprint;
    };

    void CheckParent(NodeIndex parent) const;
    void MakeRoomForNode();
    NodeIndex Append(NodeIndex parent, std::string_view text);
    NodeIndex Link(NodeIndex parent, std::uint32_t textStart);
    std::uint32_t StoreText(std::string_view text);
    std::uint32_t AppendText(std::string_view text);
    NodeIndex ParentOf(std::size_t node) const;
    std::uint32_t ChildInfo(NodeIndex node) const; // 0 for a node without children
    void CheckNode(NodeIndex node) const;
    void CheckSealed() const;
    void ReleaseChildIndex();

    ChunkedArray<NodeRecord, 16> nodes_;
    // Every stored text is preceded by its length in one byte; a length byte
    // of kLongText means the length is in the four bytes before that byte.
    // Identical short texts share their bytes.
    TextChunks texts_;
    NodeIndex lastParent_ = kNoNode; // the parent of the node added last
    std::size_t branchySlots_ = 0;   // the size childSlots_ will need
    std::size_t branchyParents_ = 0; // blocks in childSlots_

    // Recently stored short texts by hash: a lossy cache that lets repeated
    // lines ("BoundingBox", field values, still rotations) share their bytes.
    // Only used while adding; released by Seal().
    std::vector<RecentText> recentTexts_;
    std::vector<RecentKey> recentKeys_; // the same for keyed lines
    // How well looking up pays, per text length and per kind of key: texts of
    // a length or keys of a kind that hardly ever repeat (a keyframe's
    // rotations in a WAD whose meshes all move) are stored without a look-up
    // for a while, which also keeps them from pushing the ones that do repeat
    // out of the cache.
    struct LookupRecord {
        std::uint16_t lookups = 0;
        std::uint16_t found = 0;
        std::uint16_t skipping = 0; // additions still to make without a look-up
        bool WorthLookingUp();      // counts the addition
        void Looked(bool found);
    };
    std::array<LookupRecord, 255> textLookups_{}; // by length
    std::array<LookupRecord, 256> keyLookups_{};  // by the key's top byte

    // Built by Seal().
    std::vector<NodeIndex> childSlots_;
    RankedBits kept_; // the nodes whose row is in keptRows_
    std::vector<std::uint32_t> keptRows_;
    bool sealed_ = false;

    std::size_t nodeLimit_ = kDefaultNodeLimit;
};
