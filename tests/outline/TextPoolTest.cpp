// The outline's texts: every text comes back byte for byte, whatever its
// length, and the pool's figures are what its encoding says.
#include "outline/TextPool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Lengths around the one-byte length's end, and beyond a chunk.
TEST(TextPool, EveryTextComesBackWhole) {
    const std::vector<std::string> texts = {
        "", "W", "WAD", "Mesh 01: $4400      - X=090            ", std::string(254, 'a'), std::string(255, 'b'),
        std::string(256, 'c'), std::string("with\0zero", 9), std::string(70000, 'd'), std::string(3u << 20, 'e'),
        "after the long ones"};
    TextPool pool;
    std::vector<TextPool::Handle> handles;
    for (const std::string& text : texts) handles.push_back(pool.Add(text));
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(pool.Text(handles[i]), texts[i]) << "text " << i;
    EXPECT_EQ(pool.LongestText(), std::size_t{3} << 20);
    pool.Trim();
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(pool.Text(handles[i]), texts[i]) << "trimmed, text " << i;
}

// The header's example: one length byte before each text.
TEST(TextPool, HandlesFollowTheLengthBytes) {
    TextPool pool;
    EXPECT_EQ(pool.Add("WAD"), 1u);
    EXPECT_EQ(pool.Add("# Frames: 2"), 5u);
    EXPECT_EQ(pool.Add("Frame 00"), 17u);
    EXPECT_EQ(pool.Add(std::string(300, 'x')), 26u + 4) << "a long text's length takes four bytes more";
}

// Equal texts are stored again; a restart keeps the chunk, trimming gives
// back what is unused, and clearing gives back everything.
TEST(TextPool, MemoryFollowsTheTextsStored) {
    TextPool pool;
    for (int i = 0; i < 100000; ++i) pool.Add("BoundingBox");
    const std::size_t bytes = 100000 * (1 + 11);
    EXPECT_GE(pool.MemoryBytes(), bytes);
    pool.Trim();
    EXPECT_LE(pool.MemoryBytes(), bytes + 64);
    pool.Restart();
    EXPECT_EQ(pool.LongestText(), 0u);
    const TextPool::Handle again = pool.Add("Offset");
    EXPECT_EQ(pool.Text(again), "Offset");
    pool.Clear();
    EXPECT_EQ(pool.MemoryBytes(), 0u);
}

} // namespace
