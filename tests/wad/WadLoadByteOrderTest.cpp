// The per-record swaps a big-endian host uses after reading and before
// writing a section, checked on this host against the file layout.
#include "wad/ByteSink.h"
#include "wad/RecordByteOrder.h"
#include "wad/WadRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

// Bytes 0, 1, 2, ... pushed through SwapFields; each field of `widths`
// (file order) must come out reversed in place, one-byte fields unchanged.
template <class T>
void ExpectEveryFieldReversed(const std::vector<int>& widths) {
    ASSERT_EQ(std::accumulate(widths.begin(), widths.end(), 0), static_cast<int>(sizeof(T)));
    std::vector<std::uint8_t> bytes(sizeof(T));
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
    T record;
    std::memcpy(&record, bytes.data(), sizeof(T));
    SwapFields(record);
    std::vector<std::uint8_t> swapped(sizeof(T));
    std::memcpy(swapped.data(), &record, sizeof(T));
    std::vector<std::uint8_t> expected = bytes;
    auto at = expected.begin();
    for (int w : widths) {
        std::reverse(at, at + w);
        at += w;
    }
    EXPECT_EQ(swapped, expected);
}

std::vector<int> Repeat(int width, int times) { return std::vector<int>(static_cast<std::size_t>(times), width); }

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class CountingSink final : public ByteSink {
public:
    void Write(const void* data, std::size_t size) override {
        Sizes.push_back(size);
        inner_.Write(data, size);
    }
    const std::vector<std::uint8_t>& Bytes() const { return inner_.Bytes(); }
    std::vector<std::size_t> Sizes;

private:
    MemorySink inner_;
};

} // namespace

TEST(RecordByteOrder, SwapReversesEachFieldOfEveryRecordAtItsFileOffset) {
    ExpectEveryFieldReversed<TWadTexture>(Repeat(1, 8));
    ExpectEveryFieldReversed<TWadAnimation>(Join({4, 1, 1}, Repeat(2, 17)));
    ExpectEveryFieldReversed<TWadStateChange>({2, 2, 2});
    ExpectEveryFieldReversed<TWadDispatch>({2, 2, 2, 2});
    ExpectEveryFieldReversed<TWadMovable>({4, 2, 2, 4, 4, 2});
    ExpectEveryFieldReversed<TWadStaticMesh>(Join({4}, Repeat(2, 14)));
    ExpectEveryFieldReversed<std::int32_t>({4});
    ExpectEveryFieldReversed<std::uint16_t>({2});
}

// What a big-endian host holds in memory, written through the bounded
// scratch buffer, must give the same bytes as the records in file order.
TEST(RecordByteOrder, WriteSwappedGivesFileOrderInBoundedBlocks) {
    std::vector<TWadAnimation> fileOrder(5000);
    for (std::size_t i = 0; i < fileOrder.size(); ++i) {
        fileOrder[i].FrameOffset = static_cast<std::int32_t>(i * 0x01010101u);
        fileOrder[i].FrameRate = static_cast<std::uint8_t>(i);
        fileOrder[i].AnimCom = static_cast<std::uint16_t>(i * 7);
        fileOrder[i].StateId = static_cast<std::uint16_t>(0xA000 + i);
    }
    std::vector<TWadAnimation> foreign = fileOrder;
    for (TWadAnimation& a : foreign) SwapFields(a);

    CountingSink sink;
    WriteSwapped(sink, std::span<const TWadAnimation>(foreign));
    std::vector<std::uint8_t> expected(fileOrder.size() * sizeof(TWadAnimation));
    std::memcpy(expected.data(), fileOrder.data(), expected.size());
    EXPECT_EQ(sink.Bytes(), expected);
    EXPECT_GT(sink.Sizes.size(), 1u);
    EXPECT_LE(*std::max_element(sink.Sizes.begin(), sink.Sizes.end()), 64u * 1024u);
}
