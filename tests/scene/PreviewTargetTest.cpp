// What the preview follows for every line of an outline: movables and their
// fields, animations and their fields, keyframes and every line below them,
// an animation's line of keyframes outside the frame data, and nothing for
// every other section. Keyframes past the hundredth are found by their rows,
// although their labels repeat the numbers.
#include "scene/PreviewTarget.h"

#include "outline/OutlineBuilder.h"
#include "support/WadFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using Kind = PreviewTarget::Kind;

// Anim 0 one keyframe, anim 1 three, anim 2 two inside and the third past
// the end, anim 3 120 keyframes of FrameSize 0 over the same words.
WadFixture EveryKindOfLine() {
    WadFixture f = WadFixture::SingleObject(3);
    f.Movables.push_back(MovableRec(0, 3));
    const std::size_t one = f.Frames.size(); // 12 words a keyframe
    for (int k = 0; k < 3; ++k) f.Frames.insert(f.Frames.end(), f.Frames.begin(), f.Frames.begin() + long(one));
    f.Animations.push_back(Anim().Size(12).Rate(1).Frames(0, 2).Offset(2 * int(one)));
    f.Animations.push_back(Anim().Size(12).Rate(1).Frames(0, 2).Offset(2 * 2 * int(one)));
    f.Animations.push_back(Anim().Size(0).Rate(1).Frames(0, 119));
    f.StateChanges.push_back(StateChangeRec(1, 0, 0));
    return f;
}

struct Expected {
    Kind what;
    std::int32_t index, keyframe;
};

// The target worked out from the line's ancestors, by what each section's
// lines say of themselves.
Expected FromAncestors(const OutlineStore& store, OutlineStore::NodeIndex node) {
    std::vector<OutlineStore::NodeIndex> chain;
    for (auto n = node; n != OutlineStore::kNoNode; n = store.Parent(n)) chain.insert(chain.begin(), n);
    if (chain.size() < 3) return {Kind::None, 0, 0};
    const std::string_view header = store.Text(chain[1]);
    const auto row = [&](std::size_t d) { return static_cast<std::int32_t>(store.Row(chain[d])); };
    if (header.starts_with("# Movables: ")) return {Kind::Movable, row(2), 0};
    if (header.starts_with("# Animations: ")) return {Kind::Animation, row(2), 0};
    if (!header.starts_with("# Frames: ")) return {Kind::None, 0, 0};
    if (chain.size() >= 4 && store.Text(chain[3]).find("outside") == std::string_view::npos)
        return {Kind::Keyframe, row(2), row(3)};
    return {Kind::Animation, row(2), 0};
}

OutlineStore::NodeIndex Find(const OutlineStore& store, std::string_view text, int occurrence = 0) {
    for (OutlineStore::NodeIndex n = 0; n < store.Count(); ++n)
        if (store.Text(n) == text && occurrence-- == 0) return n;
    return OutlineStore::kNoNode;
}

} // namespace

TEST(PreviewTarget, EveryLineNamesWhatItStandsFor) {
    TWad wad = EveryKindOfLine().Wad();
    OutlineStore store;
    OutlineCounters counters;
    OutlinePlatform platform;
    BuildOutline(wad, false, store, counters, platform);
    int keyframes = 0, animations = 0, movables = 0, none = 0;
    for (OutlineStore::NodeIndex n = 0; n < store.Count(); ++n) {
        const PreviewTarget got = PreviewTargetOf(store, n);
        const Expected want = FromAncestors(store, n);
        EXPECT_TRUE(got.What == want.what && (got.What == Kind::None || got.Index == want.index) &&
                    got.Keyframe == want.keyframe)
            << store.Text(n);
        keyframes += got.What == Kind::Keyframe;
        animations += got.What == Kind::Animation;
        movables += got.What == Kind::Movable;
        none += got.What == Kind::None;
    }
    EXPECT_TRUE(keyframes > 0 && animations > 0 && movables > 0 && none > 0);

    // A few lines worked out by hand.
    const auto target = [&](std::string_view text, int occurrence = 0) {
        const auto node = Find(store, text, occurrence);
        EXPECT_NE(node, OutlineStore::kNoNode) << "no line " << text;
        return node == OutlineStore::kNoNode ? PreviewTarget{} : PreviewTargetOf(store, node);
    };
    EXPECT_EQ(target("Movable 1").What, Kind::Movable);
    EXPECT_EQ(target("Movable 1").Index, 1);
    EXPECT_EQ(target("Frame 02: outside the frame data").What, Kind::Animation);
    EXPECT_EQ(target("Frame 02: outside the frame data").Index, 2);
    // The 111th keyframe of animation 3 reads "Frame 10" like the 11th.
    const PreviewTarget late = target("Frame 10", 1);
    EXPECT_EQ(late.What, Kind::Keyframe);
    EXPECT_EQ(late.Index, 3);
    EXPECT_EQ(late.Keyframe, 110);
    EXPECT_EQ(target("StateChange 00").What, Kind::None);
    EXPECT_EQ(target("WAD").What, Kind::None);
}
