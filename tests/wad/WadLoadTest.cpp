/*
 * Checks loading, saving and releasing a WAD, mostly on byte images that WadFixture builds in
 * memory. A good image goes through LoadBytes into a TWad, which is compared field by field with
 * the fixture's own record and then saved again to compare the bytes. Bad images go through
 * LoadError, which gives the message to compare. Failure tests load a good WAD into the record
 * first, so that there is something to release, and afterwards use ExpectInStep to see that counts
 * and arrays still agree.
 */
#include "RebuildCompare.h"
#include "WadLoadAllocationProbe.h"
#include "support/ErrorOf.h"
#include "support/FileBytes.h"
#include "support/ScratchFolder.h"
#include "support/SharedWads.h"
#include "support/WadFixture.h"
#include "wad/ByteSink.h"
#include "wad/ByteSource.h"
#include "wad/PellomarError.h"
#include "wad/Wad.h"
#include "wad/WadLayout.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// Every section holds something, and neighbouring bytes differ, so a field
// read from the wrong place or in the wrong order shows.
WadFixture EverySectionFixture() {
    WadFixture f = WadFixture::SingleObject(3);
    // Negative values here and below show that signed fields keep their sign; ObjectId 0xFFFFFFFF
    // further down does the reverse for an unsigned one.
    f.Version = -7;
    f.Textures = {TWadTexture{{1, 2, 3, 4, 5, 6, 7, 8}}, TWadTexture{{9, 10, 11, 12, 13, 14, 15, 16}}};
    // An odd number of bytes, so a size taken in words instead of bytes could not come out as 5.
    f.TextureBitmap = {0xA1, 0xA2, 0xA3, 0xA4, 0xA5};
    TWadAnimation a = Anim().Offset(0x01020304).Rate(3).Size(12).State(0x1122).Frames(0x0304, 0x0506).States(0, 1).Commands(0, 2);
    a.Speed = 0xBEEF;
    a.Unknown4 = 0x7F80;
    a.NextAnimation = 0x0102;
    f.Animations.push_back(a);
    f.StateChanges = {StateChangeRec(0x1234, 0, 1), StateChangeRec(0x5678, 1, 0)};
    f.Dispatches = {TWadDispatch{0x0102, 0x0304, 0x0506, 0x0708}};
    f.Commands = {1, 0xA, 0xB, 0xC, 3, 5};
    f.Movables[0].ObjectId = 0xFFFFFFFF;
    f.Movables[0].Animation = -1;
    f.Movables[0].MeshTree = 0x0A0B0C0D;
    TWadStaticMesh s{};
    s.IdObj = -1;
    s.Mesh = 0x0A0B;
    s.VX1 = -2;
    s.CZ2 = 0x1357;
    s.Flag = 0x8001;
    f.StaticMeshes = {s};
    return f;
}

// The rule a record keeps even after a refused load: each count equals the length of its array,
// with mesh data counted in two-byte words. A negative count fails as well, since the cast turns
// it into a huge size. TextureSize is only checked for its sign, because releasing the bitmap
// leaves the size as it was.
void ExpectInStep(const TWad& wad) {
    EXPECT_EQ(wad.Textures.size(), static_cast<std::size_t>(wad.TextureCount));
    EXPECT_EQ(wad.MeshPointers.size(), static_cast<std::size_t>(wad.MeshPointerCount));
    EXPECT_EQ(wad.MeshData.size(), 2 * static_cast<std::size_t>(wad.MeshWordCount));
    EXPECT_EQ(wad.Animations.size(), static_cast<std::size_t>(wad.AnimationCount));
    EXPECT_EQ(wad.StateChanges.size(), static_cast<std::size_t>(wad.StateChangeCount));
    EXPECT_EQ(wad.Dispatches.size(), static_cast<std::size_t>(wad.DispatchCount));
    EXPECT_EQ(wad.Commands.size(), static_cast<std::size_t>(wad.CommandCount));
    EXPECT_EQ(wad.MeshTree.size(), static_cast<std::size_t>(wad.MeshTreeCount));
    EXPECT_EQ(wad.Frames.size(), static_cast<std::size_t>(wad.FrameWordCount));
    EXPECT_EQ(wad.Movables.size(), static_cast<std::size_t>(wad.MovableCount));
    EXPECT_EQ(wad.StaticMeshes.size(), static_cast<std::size_t>(wad.StaticMeshCount));
    EXPECT_GE(wad.TextureSize, 0);
}

bool LoadBytes(TWad& wad, const std::vector<std::uint8_t>& bytes) {
    MemorySource source(bytes);
    return LoadWad(wad, source);
}

// The load's reason; the core names no file.
std::string LoadError(TWad& wad, const std::vector<std::uint8_t>& bytes) {
    return ErrorOf([&] { LoadBytes(wad, bytes); });
}

std::vector<std::uint8_t> SavedBytes(const TWad& wad) {
    MemorySink sink;
    SaveWad(wad, sink);
    return sink.Take();
}

} // namespace

// Version and twelve section counts of four bytes each make the 52 bytes; a section with count
// zero adds nothing after its count.
TEST(WadLoad, FiftyTwoZeroBytesAreAnEmptyWadThatSavesAsTheSameBytes) {
    const std::vector<std::uint8_t> bytes(kEmptyWadSize, 0);
    TWad wad;
    InitWad(wad);
    EXPECT_TRUE(LoadBytes(wad, bytes));
    EXPECT_TRUE(wad.Loaded);
    EXPECT_EQ(wad.TextureBitmap, nullptr);
    TWad empty;
    // A default record differs from a loaded empty WAD only in this flag, so it serves as the
    // expected value.
    empty.Loaded = true;
    ExpectSameWad(empty, wad);
    EXPECT_EQ(SavedBytes(wad), bytes);
}

TEST(WadLoad, ReadsEveryFieldOfEverySectionAndSavesTheSameBytes) {
    const WadFixture f = EverySectionFixture();
    TWad wad;
    ASSERT_TRUE(LoadBytes(wad, f.Bytes()));
    ExpectSameWad(f.Wad(), wad);
    EXPECT_EQ(wad.Movables[0].Animation, -1);
    EXPECT_EQ(wad.Movables[0].ObjectId, 4294967295u);
    EXPECT_EQ(wad.StaticMeshes[0].IdObj, -1);
    EXPECT_EQ(wad.Animations.back().FrameOffset, 0x01020304);
    EXPECT_EQ(SavedBytes(wad), f.Bytes());
}

// Ten bytes of mesh data must be read as a count of 5, while five bitmap bytes are also a count of
// 5: the same number stands for different byte lengths.
TEST(WadLoad, MeshWordCountCountsWordsAndTextureSizeCountsBytes) {
    WadFixture f;
    f.MeshData.assign(10, 0x5A);
    f.TextureBitmap.assign(5, 0x33);
    TWad wad;
    ASSERT_TRUE(LoadBytes(wad, f.Bytes()));
    EXPECT_EQ(wad.MeshWordCount, 5);
    EXPECT_EQ(wad.MeshData.size(), 10u);
    EXPECT_EQ(wad.TextureSize, 5);
    EXPECT_EQ(TextureBytes(wad), f.TextureBitmap);
}

TEST(WadLoad, BytesAfterTheLastSectionAreIgnoredAndNotSaved) {
    WadFixture f = WadFixture::SingleObject();
    // Taken before Trailing is set, so it holds the image without the extra bytes.
    const std::vector<std::uint8_t> wellFormed = f.Bytes();
    f.Trailing = {1, 2, 3, 4, 5, 6, 7};
    TWad wad;
    ASSERT_TRUE(LoadBytes(wad, f.Bytes()));
    ExpectSameWad(WadFixture::SingleObject().Wad(), wad);
    EXPECT_EQ(SavedBytes(wad), wellFormed);
}

TEST(WadLoad, AReloadReplacesEverySectionOfALargerWad) {
    // The second WAD has fewer animations and no bitmap, so anything the load only appended or
    // left in place would show: 50 animations must become 2, and the old texture block must be
    // gone.
    WadFixture big = EverySectionFixture();
    while (big.Animations.size() < 50) big.Animations.push_back(Anim().Frames(0, 0));
    ASSERT_EQ(big.Animations.size(), 50u);
    WadFixture small;
    small.Animations = {Anim().State(1), Anim().State(2)};
    TWad wad;
    ASSERT_TRUE(LoadBytes(wad, big.Bytes()));
    ASSERT_TRUE(LoadBytes(wad, small.Bytes()));
    ExpectSameWad(small.Wad(), wad);
    EXPECT_EQ(wad.Animations.size(), 2u);
    EXPECT_EQ(wad.TextureBitmap, nullptr);
}

TEST(WadLoad, Tut1RoundTripsThroughFilesByteForByte) {
    SKIP_WITHOUT_TUT1();
    TWad wad;
    ASSERT_TRUE(LoadWad(wad, Tut1WadPath()));
    // These counts belong to this one level file; they show that real content was read before the
    // copy is compared.
    EXPECT_EQ(wad.AnimationCount, 731);
    EXPECT_EQ(wad.MovableCount, 109);
    EXPECT_EQ(wad.StaticMeshCount, 11);
    ScratchFolder folder;
    SaveWad(wad, folder / "copy.wad");
    EXPECT_EQ(ReadFileBytes(folder / "copy.wad"), ReadFileBytes(Tut1WadPath()));
}

TEST(FreeWad, ReleasesOnlyTheTextureBlockAndIsHarmlessWhenRepeated) {
    // Releasing a record that has been initialised but never loaded must work too.
    TWad fresh;
    InitWad(fresh);
    FreeWad(fresh);
    EXPECT_FALSE(fresh.Loaded);

    const WadFixture f = EverySectionFixture();
    TWad wad;
    ASSERT_TRUE(LoadBytes(wad, f.Bytes()));
    FreeWad(wad);
    FreeWad(wad);
    EXPECT_FALSE(wad.Loaded);
    EXPECT_EQ(wad.TextureBitmap, nullptr);
    // Released: counts and arrays of the last WAD stay.
    TWad expected = f.Wad();
    expected.Loaded = false;
    expected.TextureBitmap.reset();
    ExpectSameWad(expected, wad);
    // The size outlives the block, so a nonzero TextureSize does not mean that TextureBitmap can
    // be read.
    EXPECT_EQ(wad.TextureSize, 5);
}

TEST(WadLoad, AMissingFileOrAFolderCannotBeOpenedAndReleasesTheRecord) {
    ScratchFolder folder;
    // The reasons are the system's own texts for a missing file and for reading a folder, expected
    // without the path in front.
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {{folder / "absent.wad", "No such file or directory"}, {folder.Path().string(), "Is a directory"}};
    for (const auto& c : cases) {
        TWad wad;
        ASSERT_TRUE(LoadBytes(wad, EverySectionFixture().Bytes()));
        try {
            LoadWad(wad, c.path);
            // Reached only if LoadWad did not throw; without it a load that succeeded would pass
            // the message check unnoticed.
            ADD_FAILURE() << c.path << " loaded";
        } catch (const PellomarError& e) {
            EXPECT_EQ(std::string(e.what()), c.reason);
        }
        EXPECT_FALSE(wad.Loaded);
        EXPECT_EQ(wad.TextureBitmap, nullptr);
        ExpectInStep(wad);
    }
}

TEST(WadLoad, AFileCutShortInsideAnyCountNamesThatCount) {
    const std::vector<std::uint8_t> empty(kEmptyWadSize, 0);
    for (std::size_t length = 0; length < empty.size(); ++length) {
        // With all counts zero the file is a plain row of four-byte fields, so rounding down gives
        // the start of the field that was cut. Length 10 gives offset 8: entry 1 of kWadSections,
        // with 2 bytes remaining.
        const std::size_t at = length / 4 * 4;
        const std::string field = at == 0 ? "Version" : kWadSections[at / 4 - 1].CountField;
        TWad wad;
        EXPECT_EQ(LoadError(wad, {empty.begin(), empty.begin() + static_cast<std::ptrdiff_t>(length)}),
                  "file ends inside " + field + ": needs 4 bytes at offset " + std::to_string(at) + ", " +
                      std::to_string(length - at) + " remain");
        EXPECT_FALSE(wad.Loaded);
    }
}

// A damaged count in one section, for every section: the load fails with a
// message naming the field, its value and its offset, nothing large is
// allocated, and the record that held another WAD ends Released.
enum class Damage { Negative, ByteSizeOver32Bits, LargestThatFitsButIsMissing, FileCutInsideElements };

// One test case: which section's count is hit, and how.
struct DamagedCount {
    WadSection section;
    Damage damage;
};

class WadLoadDamagedCount : public testing::TestWithParam<DamagedCount> {};

TEST_P(WadLoadDamagedCount, IsRefusedBeforeAnythingLargeIsAllocated) {
    const auto [section, damage] = GetParam();
    const WadSectionInfo& info = SectionInfo(section);
    WadFixture f = EverySectionFixture();
    const std::uint32_t countOffset = f.CountOffset(section);
    const std::size_t sectionStart = countOffset + 4;
    // A section ends where the next one's count begins; the last section ends with the file.
    const std::size_t sectionEnd = section == WadSection::StaticMeshes
                                       ? f.Bytes().size()
                                       : f.CountOffset(static_cast<WadSection>(static_cast<int>(section) + 1));
    // An empty section would leave no element to cut, and removing one byte would damage the count
    // itself.
    ASSERT_GT(sectionEnd, sectionStart) << "the fixture must fill every section";
    const std::int32_t maxInt = std::numeric_limits<std::int32_t>::max();
    std::int32_t count = 0;
    switch (damage) {
    case Damage::Negative: count = -1; break;
    // The smallest count whose byte size passes the signed 32-bit maximum. For 8-byte textures
    // that is 268435456, or 2147483648 bytes; one less, as in the next case, gives 2147483640,
    // which fits but is far more than the file holds.
    case Damage::ByteSizeOver32Bits: count = static_cast<std::int32_t>(maxInt / info.ElementSize + 1); break;
    case Damage::LargestThatFitsButIsMissing: count = static_cast<std::int32_t>(maxInt / info.ElementSize); break;
    // This is the count the fixture already writes, worked out only for the expected message.
    case Damage::FileCutInsideElements: count = static_cast<std::int32_t>((sectionEnd - sectionStart) / info.ElementSize); break;
    }
    if (damage != Damage::FileCutInsideElements) f.OverrideCount(section, count);
    std::vector<std::uint8_t> bytes = f.Bytes();
    // Drops the last byte of the section and everything behind it. Two textures then need 16 bytes
    // and 15 remain.
    if (damage == Damage::FileCutInsideElements) bytes.resize(sectionEnd - 1);

    std::string expected;
    // The first two damages are refused for the value itself and reported at the count's offset.
    // The other two have a believable value and fail against the bytes left, reported at the first
    // element.
    if (damage == Damage::Negative || damage == Damage::ByteSizeOver32Bits) {
        expected += "Range check error: " + std::string(info.CountField) + " " + std::to_string(count) +
                    " at offset " + std::to_string(countOffset);
    } else {
        expected += "file ends inside " + std::string(info.ArrayField) + ": needs " +
                    std::to_string(std::int64_t{count} * info.ElementSize) + " bytes at offset " +
                    std::to_string(sectionStart) + ", " + std::to_string(bytes.size() - sectionStart) + " remain";
    }

    WadFixture previous = WadFixture::SingleObject(5);
    previous.TextureBitmap.assign(16, 0x77);
    TWad wad;
    ASSERT_TRUE(LoadBytes(wad, previous.Bytes()));
    // Must come after the good load and directly before the damaged one, or earlier and larger
    // requests would be measured as well.
    ResetLargestAllocation();
    EXPECT_EQ(LoadError(wad, bytes), expected);
    // Leaves room for the small sections read before the damaged one and for the message text, yet
    // lies far below the nearly 2 GB that the largest fitting count asks for.
    EXPECT_LT(LargestAllocation(), 64u * 1024u);
    EXPECT_FALSE(wad.Loaded);
    EXPECT_EQ(wad.TextureBitmap, nullptr);
    ExpectInStep(wad);
}

// Pairs each section with each damage that can occur in it.
std::vector<DamagedCount> EveryDamagedCount() {
    std::vector<DamagedCount> cases;
    for (int s = 0; s < kWadSectionCount; ++s) {
        const auto section = static_cast<WadSection>(s);
        for (Damage d : {Damage::Negative, Damage::ByteSizeOver32Bits, Damage::LargestThatFitsButIsMissing,
                         Damage::FileCutInsideElements}) {
            // A byte-counted section cannot exceed 32 bits with a 32-bit count.
            if (d == Damage::ByteSizeOver32Bits && SectionInfo(section).ElementSize == 1) continue;
            cases.push_back({section, d});
        }
    }
    return cases;
}

std::string DamagedCountName(const testing::TestParamInfo<DamagedCount>& info) {
    // Indexed by the value of Damage, so the order must follow the enum. The section's count field
    // comes first, which keeps the test names distinct, as GoogleTest requires.
    static const char* const kDamage[] = {"Negative", "ByteSizeOver32Bits", "LargestThatFitsButIsMissing",
                                          "FileCutInsideElements"};
    return std::string(SectionInfo(info.param.section).CountField) + "_" + kDamage[static_cast<int>(info.param.damage)];
}

INSTANTIATE_TEST_SUITE_P(EverySection, WadLoadDamagedCount, testing::ValuesIn(EveryDamagedCount()), DamagedCountName);
