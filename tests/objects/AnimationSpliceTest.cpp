// New keyframes in a movable: what moves when an animation's keyframes
// change length (FrameOffsets, the movable's later frame numbers and every
// frame number pointing into them) and what an added animation shifts.
#include "objects/AnimationSplice.h"

#include "support/ErrorOf.h"
#include "support/WadFixture.h"

#include "wad/Keyframes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::uint8_t kSize = 10; // words per keyframe in the fixture

// Movable 0 owns animations 0, 1 and 2 (frames 0-4, 5-12, 13-15, rate 1),
// movable 1 owns animation 3 (frames 0-2). Every frame number that can point
// into another animation does: NextFrame of animations and dispatches, the
// dispatches' windows and the frames of commands 5 and 6, across animations
// and across the movables. Keyframe word w of Frames holds w.
struct Fixture {
    TWad Wad;
    Fixture() {
        WadFixture f;
        const std::uint16_t spans[][2] = {{0, 4}, {5, 12}, {13, 15}, {0, 2}};
        std::int32_t offset = 0;
        for (const auto& s : spans) {
            TWadAnimation a = Anim().Offset(offset).Rate(1).Size(kSize).Frames(s[0], s[1]);
            offset += 2 * kSize * (s[1] - s[0] + 1);
            f.Animations.push_back(a);
        }
        f.Frames.resize(std::size_t(offset / 2));
        for (std::size_t w = 0; w < f.Frames.size(); ++w) f.Frames[w] = std::uint16_t(w);
        // NextAnimation / NextFrame: 0 -> 1 at 7, 1 -> 2 at 14, 2 -> 0 at 2, 3 -> 1 at 9 (the other movable).
        const std::uint16_t next[][2] = {{1, 7}, {2, 14}, {0, 2}, {1, 9}};
        for (std::size_t i = 0; i < 4; ++i) {
            f.Animations[i].NextAnimation = next[i][0];
            f.Animations[i].NextFrame = next[i][1];
        }
        // One state change each for animations 0, 1 and 2, one dispatch each:
        // animation 0's window 1-4 goes to 1 at 6; 1's window 6-11 to 2 at 15; 2's window 13-15 to 1 at 12.
        f.Dispatches = {{1, 4, 1, 6}, {6, 11, 2, 15}, {13, 15, 1, 12}};
        f.StateChanges = {StateChangeRec(2, 0, 1), StateChangeRec(3, 1, 1), StateChangeRec(4, 2, 1)};
        for (std::uint16_t i = 0; i < 3; ++i) f.Animations[i].StateChange = i, f.Animations[i].NumStateChanges = 1;
        // Commands: animation 0 a sound at frame 3, 1 an effect at 10 after a command 1, 2 a sound at 14.
        f.Commands = {5, 3, 77, 1, 0, 0, 0, 6, 10, 88, 5, 14, 99};
        f.Animations[0].AnimCom = 0, f.Animations[0].NumAnimCom = 1;
        f.Animations[1].AnimCom = 3, f.Animations[1].NumAnimCom = 2;
        f.Animations[2].AnimCom = 10, f.Animations[2].NumAnimCom = 1;
        f.MeshPointers = {0, 0};
        f.MeshData.assign(2, 0);
        TWadMovable zero = MovableRec(0), one = MovableRec(1);
        zero.Animation = 0, one.Animation = 3;
        one.FrameOffset = std::uint32_t(f.Animations[3].FrameOffset);
        f.Movables = {zero, one};
        Wad = f.Wad();
    }
};

std::vector<std::uint16_t> Keyframes(std::int64_t count) { return std::vector<std::uint16_t>(std::size_t(count * kSize), 0xABCD); }

std::vector<std::uint16_t> WordsOf(const TWad& wad, std::size_t a) {
    const TWadAnimation& x = wad.Animations[a];
    const auto begin = wad.Frames.begin() + x.FrameOffset / 2;
    return {begin, begin + StoredKeyframeCount(x) * x.FrameSize};
}

struct ReplaceCase {
    const char* Name;
    std::int64_t Animation;
    std::int64_t Span; // the new FrameEnd - FrameStart
};

class ReplaceAnimation : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceAnimation, ShiftsEveryLaterOffsetAndFrameNumberByTheDifference) {
    const ReplaceCase c = GetParam();
    const Fixture before;
    Fixture after;
    const TWadAnimation& old = before.Wad.Animations[std::size_t(c.Animation)];
    const std::int64_t frames = c.Span - (old.FrameEnd - old.FrameStart);
    const std::int64_t count = c.Span + 1;
    const std::int64_t words = (count - StoredKeyframeCount(old)) * kSize;
    const std::vector<std::uint16_t> keyframes = Keyframes(count);
    std::vector<std::string> warnings;
    ReplaceAnimationKeyframes(after.Wad, 0, c.Animation, {c.Span, 1, kSize, count, keyframes}, warnings);
    const TWad& b = before.Wad;
    const TWad& w = after.Wad;
    const auto later = [&](std::int64_t a) { return a > c.Animation && a < 3; };
    const std::int64_t newEnd = old.FrameStart + c.Span;
    const auto into = [&](std::int64_t target, std::int64_t frame) {
        if (later(target)) return frame + frames;
        if (target == c.Animation) return std::min(frame, newEnd);
        return frame;
    };
    for (std::size_t a = 0; a < 4; ++a) {
        const TWadAnimation& x = b.Animations[a];
        const TWadAnimation& y = w.Animations[a];
        const std::string name = std::string(c.Name) + ", animation " + std::to_string(a);
        EXPECT_EQ(y.FrameOffset, x.FrameOffset + (std::int64_t(a) > c.Animation ? 2 * words : 0)) << name;
        EXPECT_EQ(y.FrameStart, x.FrameStart + (later(std::int64_t(a)) ? frames : 0)) << name;
        EXPECT_EQ(y.FrameEnd, std::int64_t(a) == c.Animation ? newEnd : x.FrameEnd + (later(std::int64_t(a)) ? frames : 0)) << name;
        EXPECT_EQ(y.NextAnimation, x.NextAnimation) << name;
        EXPECT_EQ(y.NextFrame, into(x.NextAnimation, x.NextFrame)) << name;
        // The other animations' keyframes are the same words, moved.
        if (std::int64_t(a) != c.Animation) {
            EXPECT_EQ(WordsOf(w, a), WordsOf(b, a)) << name;
        }
    }
    EXPECT_EQ(WordsOf(w, std::size_t(c.Animation)), keyframes);
    EXPECT_EQ(std::uint32_t(w.Movables[1].FrameOffset), b.Movables[1].FrameOffset + 2 * words) << c.Name;
    EXPECT_EQ(std::uint32_t(w.Movables[0].FrameOffset), std::uint32_t(b.Movables[0].FrameOffset)) << c.Name;
    // The dispatch of animation d: its window moves with d, its NextFrame with where it goes.
    for (std::size_t d = 0; d < 3; ++d) {
        const TWadDispatch& x = b.Dispatches[d];
        const TWadDispatch& y = w.Dispatches[d];
        const std::string name = std::string(c.Name) + ", dispatch " + std::to_string(d);
        EXPECT_EQ(y.Low, into(std::int64_t(d), x.Low)) << name;
        EXPECT_EQ(y.High, into(std::int64_t(d), x.High)) << name;
        EXPECT_EQ(y.NextFrame, into(x.NextAnimation, x.NextFrame)) << name;
    }
    // Commands' frames: word 1 (animation 0), 8 (animation 1), 11 (animation 2); the rest stays.
    std::vector<std::uint16_t> commands = b.Commands;
    commands[1] = std::uint16_t(into(0, commands[1]));
    commands[8] = std::uint16_t(into(1, commands[8]));
    commands[11] = std::uint16_t(into(2, commands[11]));
    EXPECT_EQ(w.Commands, commands) << c.Name;
    // A clamp is told once for each frame number it moved.
    std::size_t clamped = 0;
    for (const TWadAnimation& x : b.Animations) clamped += x.NextAnimation == c.Animation && x.NextFrame > newEnd;
    for (std::size_t d = 0; d < 3; ++d) {
        const TWadDispatch& x = b.Dispatches[d];
        clamped += x.NextAnimation == c.Animation && x.NextFrame > newEnd;
        if (std::int64_t(d) == c.Animation) clamped += (x.Low > newEnd) + (x.High > newEnd);
    }
    for (const std::size_t word : {1u, 8u, 11u})
        clamped += std::int64_t(word == 1 ? 0 : word == 8 ? 1 : 2) == c.Animation && b.Commands[word] > newEnd;
    EXPECT_EQ(warnings.size(), clamped) << c.Name;
    EXPECT_EQ(w.Frames.size(), b.Frames.size() + std::size_t(words));
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceAnimation,
                         testing::Values(ReplaceCase{"FirstLonger", 0, 9}, ReplaceCase{"FirstShorter", 0, 1},
                                         ReplaceCase{"MiddleLonger", 1, 20}, ReplaceCase{"MiddleShorter", 1, 2},
                                         ReplaceCase{"LastLonger", 2, 6}, ReplaceCase{"LastShorter", 2, 0},
                                         ReplaceCase{"SameLength", 1, 7}),
                         [](const testing::TestParamInfo<ReplaceCase>& param) { return std::string(param.param.Name); });

TEST(ReplaceAnimation, IsRefusedWhenAnotherAnimationReadsItsKeyframesAndNothingChanges) {
    Fixture f;
    // Animation 1 owns no keyframes of its own: it reads animation 2's.
    f.Wad.Animations[1].FrameOffset = f.Wad.Animations[2].FrameOffset;
    TWad before;
    CopyWad(f.Wad, before);
    std::vector<std::string> warnings;
    const std::vector<std::uint16_t> keyframes = Keyframes(3);
    const std::string error =
        ErrorOf([&] { ReplaceAnimationKeyframes(f.Wad, 0, 2, {2, 1, kSize, 3, keyframes}, warnings); });
    EXPECT_NE(error.find("animation 2's keyframes are read by animation 1 as well"), std::string::npos) << error;
    EXPECT_TRUE(SameRecords(f.Wad, before));
    EXPECT_EQ(AnimationsReadingKeyframesOf(f.Wad, 2), (std::vector<std::int64_t>{1}));
    FreeWad(before);
}

TEST(ReplaceAnimation, RefusesAnAnimationOfAnotherMovableAndAClipPastTheFrameNumbers) {
    Fixture f;
    std::vector<std::string> warnings;
    const std::vector<std::uint16_t> keyframes = Keyframes(1);
    EXPECT_NE(ErrorOf([&] { ReplaceAnimationKeyframes(f.Wad, 0, 3, {0, 1, kSize, 1, keyframes}, warnings); })
                  .find("animation 3 is not one of movable 0's, which are 0 to 2"),
              std::string::npos);
    // Animation 1 ends at 12 and the movable's last frame is 15: 65535 - 5 - 3 frames are left for it.
    EXPECT_EQ(FrameRoom(f.Wad, 0, 1), 65535 - 5 - 3);
    EXPECT_NE(ErrorOf([&] { ReplaceAnimationKeyframes(f.Wad, 0, 1, {65535 - 7, 1, kSize, 1, keyframes}, warnings); })
                  .find("frame numbers leave room for 65527"),
              std::string::npos);
}

TEST(AppendAnimation, FollowsTheMovablesLastAndShiftsEveryLaterIndexAndOffset) {
    const Fixture before;
    Fixture after;
    const std::vector<std::uint16_t> keyframes = Keyframes(4);
    const std::int64_t added = AppendAnimation(after.Wad, 0, 7, {3, 1, kSize, 4, keyframes});
    const TWad& b = before.Wad;
    const TWad& w = after.Wad;
    ASSERT_EQ(added, 3);
    ASSERT_EQ(w.Animations.size(), 5u);
    EXPECT_EQ(w.AnimationCount, 5);
    const TWadAnimation& x = w.Animations[3];
    EXPECT_EQ(x.StateId, 7);
    EXPECT_EQ(x.FrameStart, 16); // after animation 2's FrameEnd 15
    EXPECT_EQ(x.FrameEnd, 19);
    EXPECT_EQ(x.NextAnimation, 3);
    EXPECT_EQ(x.NextFrame, 16);
    EXPECT_EQ(x.NumStateChanges, 0);
    EXPECT_EQ(x.NumAnimCom, 0);
    EXPECT_EQ(x.FrameOffset, b.Animations[3].FrameOffset); // where movable 1's keyframes started
    EXPECT_EQ(WordsOf(w, 3), keyframes);
    // Movable 1 and its animation moved one index and 40 words on; nothing else did.
    EXPECT_EQ(w.Movables[1].Animation, 4);
    EXPECT_EQ(w.Movables[0].Animation, 0);
    EXPECT_EQ(std::uint32_t(w.Movables[1].FrameOffset), b.Movables[1].FrameOffset + 2 * 40);
    EXPECT_EQ(w.Animations[4].FrameOffset, b.Animations[3].FrameOffset + 2 * 40);
    EXPECT_EQ(WordsOf(w, 4), WordsOf(b, 3));
    for (std::size_t a = 0; a < 3; ++a) EXPECT_EQ(0, std::memcmp(&w.Animations[a], &b.Animations[a], sizeof(TWadAnimation)));
    const TWadAnimation& moved = w.Animations[4];
    EXPECT_EQ(moved.FrameStart, b.Animations[3].FrameStart); // frame numbers count per movable
    EXPECT_EQ(moved.NextAnimation, 1);
    EXPECT_EQ(moved.NextFrame, 9);
    for (std::size_t d = 0; d < 3; ++d) EXPECT_EQ(w.Dispatches[d].NextAnimation, b.Dispatches[d].NextAnimation);
}

TEST(AppendAnimation, ShiftsANextAnimationPastItsPlaceAsTheMergeDoes) {
    Fixture f;
    // Animation 0 goes on to movable 1's animation and a dispatch does too.
    f.Wad.Animations[0].NextAnimation = 3;
    f.Wad.Dispatches[0].NextAnimation = 3;
    const std::vector<std::uint16_t> keyframes = Keyframes(1);
    AppendAnimation(f.Wad, 0, 0, {0, 1, kSize, 1, keyframes});
    EXPECT_EQ(f.Wad.Animations[0].NextAnimation, 4);
    EXPECT_EQ(f.Wad.Dispatches[0].NextAnimation, 4);
    EXPECT_EQ(f.Wad.Animations[4].NextAnimation, 1); // before the place: unchanged
}

} // namespace
