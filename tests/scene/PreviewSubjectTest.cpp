// The preview's subject reads a keyframe when it is asked for, from its own
// copy of the frame words: an animation of 65,535 keyframes over one stored
// keyframe costs one read per pose, every keyframe poses alike, and the
// record may go away under the subject.
#include "scene/PreviewSubject.h"

#include "support/WadFixture.h"
#include "wad/RecordView.h"
#include "wad/Wad.h"

#include <gtest/gtest.h>

namespace {

TEST(PreviewSubject, ReadsKeyframesWhenAskedFromItsOwnCopy) {
    WadFixture f = WadFixture::SingleObject(3);
    f.Animations[0].FrameEnd = 65534; // 65,535 keyframes, FrameSize 0: all read the one stored keyframe
    f.Animations[0].FrameSize = 0;
    TWad wad = f.Wad();
    PreviewSubject subject;
    subject.LoadMovable(RecordView(wad), 0);
    subject.LoadAnimation(RecordView(wad), 0);
    FreeWad(wad); // nothing of the subject points into the record
    ASSERT_EQ(subject.KeyframeCount(), 65535);
    const PreviewFrame first = subject.KeyframeAt(0), last = subject.KeyframeAt(65534);
    ASSERT_TRUE(first.Posed && last.Posed) << first.Problem << last.Problem;
    ASSERT_EQ(first.Posed->Meshes.size(), 3u);
    for (std::size_t m = 0; m < 3; ++m) {
        const Vec3 a = first.Posed->Pivot(m), b = last.Posed->Pivot(m);
        EXPECT_TRUE(a.X == b.X && a.Y == b.Y && a.Z == b.Z) << "mesh " << m;
    }
    EXPECT_EQ(first.Values->Box, last.Values->Box);
    EXPECT_TRUE(subject.FrameAt(40000).Posed);
    // Past the last keyframe: none.
    EXPECT_FALSE(subject.KeyframeAt(65535).Posed);
    EXPECT_FALSE(subject.KeyframeAt(65535).Problem.empty());
}

} // namespace
