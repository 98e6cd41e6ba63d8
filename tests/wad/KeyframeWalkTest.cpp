// The shared keyframe walk: the outline's test of whether a keyframe's lines
// stay inside Frames, against a walk that reads word by word.
#include "wad/Keyframes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// The check of a keyframe against a walk that reads word by word and stops
// at the first word that is not there.
bool ReferenceInside(const std::vector<std::uint16_t>& frames, std::int64_t start, std::uint8_t size) {
    const auto has = [&](std::int64_t i) { return i >= 0 && i < static_cast<std::int64_t>(frames.size()); };
    for (std::int64_t i = 0; i < 9; ++i)
        if (!has(start + i)) return false;
    std::int64_t q = 9;
    do {
        if (!has(start + q)) return false;
        const bool single = (frames[static_cast<std::size_t>(start + q)] & 0xC000) != 0;
        if (!single && !has(start + q + 1)) return false;
        q += single ? 1 : 2;
    } while (q < size);
    return true;
}

TEST(KeyframeInsideFrames, AgreesWithAWordByWordWalk) {
    std::mt19937 random(7);
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<std::uint16_t> frames(random() % 40);
        for (auto& w : frames) w = (random() % 2) ? 0x4000 : 0x0000;
        for (int size = 0; size <= 30; ++size)
            for (std::int64_t start = -3; start <= static_cast<std::int64_t>(frames.size()) + 3; ++start)
                ASSERT_EQ(KeyframeInsideFrames(frames, start, size),
                          ReferenceInside(frames, start, static_cast<std::uint8_t>(size)))
                    << "frames " << frames.size() << " start " << start << " size " << size;
    }
}

} // namespace
