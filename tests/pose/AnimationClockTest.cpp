// Frames against keyframes and the clock, as the preview, the screenshot
// tool and the glTF sampler all read them.
#include "support/WadFixture.h"

#include "pose/AnimationClock.h"

#include <gtest/gtest.h>

namespace {

TEST(AnimationClock, PlacesAFrameAmongKeyframesEveryRateFramesFromTheFirst) {
    struct Case {
        std::int64_t frame;
        std::int64_t keyframe;
        std::int32_t step;
        std::int64_t back, forward; // where a keyframe step lands
    };
    // Keyframes every 3 frames from frame 10: 10, 13, 16, ...
    const Case cases[] = {
        {10, 0, 0, -1, 1}, {11, 0, 1, 0, 1}, {12, 0, 2, 0, 1}, {13, 1, 0, 0, 2},
        {17, 2, 1, 2, 3},  {9, 0, 0, -1, 1}, // before the first: the first keyframe
    };
    for (const Case& c : cases) {
        const KeyframePlace place = PlaceOfFrame(c.frame, 10, 3);
        EXPECT_EQ(place.Keyframe, c.keyframe) << c.frame;
        EXPECT_EQ(place.Step, c.step) << c.frame;
        EXPECT_EQ(place.OnKeyframe(), c.step == 0) << c.frame;
        EXPECT_DOUBLE_EQ(place.Between(), c.step / 3.0) << c.frame;
        EXPECT_EQ(SteppedKeyframe(place, -1), c.back) << c.frame;
        EXPECT_EQ(SteppedKeyframe(place, +1), c.forward) << c.frame;
        if (c.frame >= 10) {
            EXPECT_EQ(FrameOfKeyframe(place.Keyframe, 10, 3) + place.Step, c.frame);
        }
    }
}

TEST(AnimationClock, ThirtyFramesASecondAndARateOfAtLeastOne) {
    EXPECT_DOUBLE_EQ(SecondsOfFrames(45), 1.5);
    EXPECT_DOUBLE_EQ(SecondsOfFrames(0), 0);
    EXPECT_EQ(KeyframeRate(Anim().Rate(0).a), 1);
    EXPECT_EQ(KeyframeRate(Anim().Rate(7).a), 7);
}

} // namespace
