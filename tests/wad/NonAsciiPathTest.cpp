// Paths are UTF-8 on every system: a folder and a file whose names have
// letters beyond ASCII are written, replaced, read back, listed and named in
// messages like any other.
#include "support/ScratchFolder.h"
#include "support/WadFixture.h"
#include "wad/ByteSink.h"
#include "wad/PellomarError.h"
#include "wad/Wad.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

TEST(NonAsciiPath, AWadIsSavedReplacedAndLoadedInAFolderWithLettersBeyondAscii) {
    ScratchFolder scratch;
    const std::string folder = scratch / "Ébauches – niveau 名前";
    ASSERT_TRUE(std::filesystem::create_directory(Utf8Path(folder)));
    const std::string path = folder + "/Größe.wad";
    const WadFixture first = WadFixture::SingleObject(1);
    const WadFixture second = WadFixture::SingleObject(2);
    SaveWad(first.Wad(), path);
    SaveWad(second.Wad(), path);

    TWad loaded;
    ASSERT_TRUE(LoadWad(loaded, path));
    MemorySink sink;
    SaveWad(loaded, sink);
    EXPECT_EQ(sink.Bytes(), second.Bytes());
    EXPECT_EQ(EntriesOf(Utf8Path(folder)), std::vector<std::string>{"Größe.wad"});

    const std::string absent = folder + "/Fehlt – ß.wad";
    try {
        LoadWad(loaded, absent);
        ADD_FAILURE() << "loaded " << absent;
    } catch (const PellomarError& e) {
        EXPECT_EQ(std::string(e.what()), "No such file or directory");
    }
}
