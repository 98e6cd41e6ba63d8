// The Windows forms of what saving keeps and refuses: file attributes in
// place of permission bits, the read-only attribute as write protection, and
// a device name as input.
#include "support/ErrorOf.h"
#include "support/FileBytes.h"
#include "support/ScratchFolder.h"
#include "support/WadFixture.h"
#include "wad/PellomarError.h"
#include "wad/Wad.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>
#include <windows.h>

namespace {

DWORD AttributesOf(const std::string& path) { return ::GetFileAttributesW(Utf8Path(path).c_str()); }

void SetAttributes(const std::string& path, DWORD attributes) {
    ASSERT_TRUE(::SetFileAttributesW(Utf8Path(path).c_str(), attributes)) << path;
}

} // namespace

TEST(WindowsSave, TheNewFileKeepsTheTargetsHiddenAndArchiveAttributesAndAFreshFileGetsNone) {
    ScratchFolder folder;
    const WadFixture f = WadFixture::SingleObject();
    const std::string hidden = folder / "hidden.wad";
    WriteFileBytes(Utf8Path(hidden), {1, 2, 3});
    SetAttributes(hidden, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
    SaveWad(f.Wad(), hidden);
    EXPECT_EQ(ReadFileBytes(Utf8Path(hidden)), f.Bytes());
    EXPECT_EQ(AttributesOf(hidden) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE),
              DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE});

    const std::string fresh = folder / "fresh.wad";
    SaveWad(f.Wad(), fresh);
    EXPECT_EQ(AttributesOf(fresh) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY), DWORD{0});
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"fresh.wad", "hidden.wad"}));
}

TEST(WindowsSave, AReadOnlyTargetIsWriteProtectedAndKeepsItsBytes) {
    ScratchFolder folder;
    const std::string target = folder / "locked.wad";
    WriteFileBytes(Utf8Path(target), {4, 5, 6});
    SetAttributes(target, FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(ErrorOf([&] { SaveWad(WadFixture::SingleObject().Wad(), target); }), "the file is write-protected");
    EXPECT_EQ(ReadFileBytes(Utf8Path(target)), (std::vector<std::uint8_t>{4, 5, 6}));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"locked.wad"});
    SetAttributes(target, FILE_ATTRIBUTE_NORMAL); // so that the scratch folder can go
}

// A device is no WAD to read; saving to one writes to it in place.
TEST(WindowsSave, ADeviceIsNoFileToReadButIsWrittenInPlace) {
    TWad wad;
    EXPECT_EQ(ErrorOf([&] { LoadWad(wad, "NUL"); }), "not a regular file");
    EXPECT_EQ(ErrorOf([&] { SaveWad(WadFixture::SingleObject().Wad(), "NUL"); }), "");
}
