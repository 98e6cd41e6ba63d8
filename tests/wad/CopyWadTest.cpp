/*
 * Checks that CopyWad gives a full, separate duplicate of a WAD record. Each test builds records
 * from a fixture, copies them and compares the results section by section with ExpectSameWad. The
 * tests cover equal content, writes to either side after the copy, and a destination that already
 * held data. The texture block is held by pointer, so its address is checked as well as its bytes.
 */
#include "RebuildCompare.h"

#include "wad/PellomarError.h"
#include "wad/Wad.h"

#include "support/WadFixture.h"

#include <gtest/gtest.h>

namespace {

// A WAD with something in every section, so each one's copy is seen.
WadFixture EverySection() {
    WadFixture f = WadFixture::SingleObject(4);
    f.Textures = {TWadTexture{{1, 2, 3, 4, 5, 6, 7, 8}}, TWadTexture{{9, 9, 9, 9, 9, 9, 9, 9}}};
    f.TextureBitmap = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE};
    f.StateChanges = {StateChangeRec(3, 0, 1)};
    f.Dispatches = {DispatchRec(1, 2)};
    f.Commands = {3, 4};
    f.StaticMeshes.push_back(TWadStaticMesh{-1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5});
    return f;
}

TEST(CopyWad, CopiesEveryFieldAndTheTextureBytes) {
    const TWad source = EverySection().Wad();
    TWad copy;
    CopyWad(source, copy);
    ExpectSameWad(source, copy);
    ASSERT_NE(copy.TextureBitmap, nullptr);
    // Equal bytes would also be seen if both records pointed at one block; different addresses
    // show that the block itself was duplicated.
    EXPECT_NE(copy.TextureBitmap.get(), source.TextureBitmap.get());
}

TEST(CopyWad, CopyAndSourceAreIndependentBothWays) {
    // This record is never written to, so it serves as the reference for both halves. The records
    // that get changed are copies of it.
    const TWad original = EverySection().Wad();
    // A change to the copy leaves the source alone...
    TWad source;
    CopyWad(original, source);
    TWad copy;
    CopyWad(source, copy);
    copy.Frames[2] = 0x1234;
    copy.Animations[0].FrameSize = 99;
    copy.TextureBitmap[0] = 0;
    copy.Textures[1].Bytes[0] = 0;
    ExpectSameWad(original, source);
    // ...and a change to the source leaves the copy alone.
    TWad second;
    CopyWad(source, second);
    source.Frames[2] = 0x4321;
    source.StateChanges[0].StateId = 77;
    source.TextureBitmap[4] = 1;
    source.MeshData[0] = 0;
    ExpectSameWad(original, second);
}

TEST(CopyWad, ReplacesWhatTheDestinationHeld) {
    const TWad small = WadFixture().Wad();
    TWad dest = EverySection().Wad();
    CopyWad(small, dest);
    ExpectSameWad(small, dest);
    // ExpectSameWad reads a null block and a block with a count of 0 alike as no bytes, so a
    // leftover pointer would pass there and is tested here.
    EXPECT_EQ(dest.TextureBitmap, nullptr);
}

} // namespace
