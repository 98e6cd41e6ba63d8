// An object's line and its slot name, found by the line's place in a full
// and a quick-load outline, and the search that finds the line by the name.
#include "outline/ObjectLines.h"
#include "outline/OutlineSearch.h"
#include "support/OutlinedWad.h"
#include "support/SharedWads.h"
#include "support/WadFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using NodeIndex = OutlineStore::NodeIndex;

// LARA_SKIN (8), a slot past the table (470), and statics PLANT1 (1) and ROCK0 (20).
TWad Named() {
    WadFixture f = WadFixture::SingleObject(2);
    f.Movables[0].ObjectId = 8;
    // A copy of the first movable, so the two differ only in ObjectId and the missing name of the
    // second can come from nothing else.
    TWadMovable extended = f.Movables[0];
    extended.ObjectId = 470;
    f.Movables.push_back(extended);
    f.StaticMeshes.resize(2);
    // The ids differ from the positions on purpose: static 0 has IdObj 1 and static 1 has IdObj
    // 20, so a lookup that took the number in a line for the id would give the wrong name.
    f.StaticMeshes[0].IdObj = 1;
    f.StaticMeshes[1].IdObj = 20;
    return f.Wad();
}

// The lines whose text starts with `prefix`, in pre-order.
std::vector<NodeIndex> LinesStarting(const OutlineStore& store, const std::string& prefix) {
    std::vector<NodeIndex> lines;
    // Node numbers run in pre-order, so an ascending scan returns the lines in order and entry i
    // is the line of object i.
    for (NodeIndex n = 0; n < store.Count(); ++n)
        if (std::string(store.Text(n)).starts_with(prefix)) lines.push_back(n);
    return lines;
}

TEST(ObjectLines, EachObjectsOwnLineCarriesItsSlotNameAndNoOtherLine) {
    for (const bool quick : {false, true}) {
        TWad wad = Named();
        OutlineStore store;
        OutlineCounters counters;
        OutlinePlatform headless;
        BuildOutline(wad, quick, store, counters, headless, nullptr, OutlineRepairs::Omit);
        // The prefix has to open the text, so the header "# Movables: 2" is not taken for an
        // object.
        const std::vector<NodeIndex> movables = LinesStarting(store, "Movable ");
        const std::vector<NodeIndex> statics = LinesStarting(store, "StaticMesh ");
        ASSERT_EQ(movables.size(), 2u) << quick;
        ASSERT_EQ(statics.size(), 2u) << quick;
        EXPECT_EQ(SlotNameOfLine(store, wad, movables[0]), "LARA_SKIN");
        EXPECT_EQ(SlotNameOfLine(store, wad, movables[1]), "");
        EXPECT_EQ(SlotNameOfLine(store, wad, statics[0]), "PLANT1");
        EXPECT_EQ(SlotNameOfLine(store, wad, statics[1]), "ROCK0");
        // LARA_SKIN, PLANT1 and ROCK0; the movable with ObjectId 470 has an empty name and adds
        // nothing.
        std::size_t named = 0;
        for (NodeIndex n = 0; n < store.Count(); ++n) named += !SlotNameOfLine(store, wad, n).empty();
        EXPECT_EQ(named, 3u) << "only the objects' own lines, never their fields";

        EXPECT_EQ(LinesOfObjectsNamed(store, wad, FoldCase("skin")), std::vector<NodeIndex>{movables[0]});
        // Only names are compared here: "Movable 0" and "StaticMesh 0" hold a 0 in their text, yet
        // ROCK0 alone has one in its name.
        EXPECT_EQ(LinesOfObjectsNamed(store, wad, FoldCase("0")), std::vector<NodeIndex>{statics[1]});
        EXPECT_TRUE(LinesOfObjectsNamed(store, wad, "").empty());

        // The search finds a line by its text or by its object's name, once, in pre-order.
        OutlineSearch search(store, &wad);
        search.Start("lara_skin");
        search.Finish();
        EXPECT_EQ(search.Matches(), std::vector<NodeIndex>{movables[0]});
        search.Start("PLANT");
        search.Finish();
        EXPECT_EQ(search.Matches(), std::vector<NodeIndex>{statics[0]});
        // Matches by text, where the number is the position: this is the static with IdObj 20, not
        // the one with IdObj 1.
        search.Start("StaticMesh 1");
        search.Finish();
        EXPECT_EQ(search.Matches(), std::vector<NodeIndex>{statics[1]});
        // Without the record the search has no names to look in, and no line's text holds this
        // one.
        OutlineSearch textOnly(store);
        textOnly.Start("lara_skin");
        textOnly.Finish();
        EXPECT_TRUE(textOnly.Matches().empty());
        FreeWad(wad);
    }
}

TEST(ObjectLines, Tut1NamesEveryObjectLine) {
    SKIP_WITHOUT_TUT1();
    TWad wad = LoadedWad(Tut1WadPath());
    OutlineStore store;
    OutlineCounters counters;
    OutlinePlatform headless;
    BuildOutline(wad, true, store, counters, headless, nullptr, OutlineRepairs::Omit);
    std::size_t named = 0;
    for (NodeIndex n = 0; n < store.Count(); ++n) named += !SlotNameOfLine(store, wad, n).empty();
    // 109 movables and 11 static meshes, one named line for each.
    EXPECT_EQ(named, 109u + 11u);
    OutlineSearch search(store, &wad);
    search.Start("LARA_SKIN"); // and LARA_SKIN_JOINTS, ObjectId 9
    search.Finish();
    ASSERT_EQ(search.Matches().size(), 2u);
    // The text holds no name, so both matches come from the slot names.
    EXPECT_EQ(store.Text(search.Matches()[0]), "Movable 8");
    EXPECT_EQ(store.Text(search.Matches()[1]), "Movable 9");
    FreeWad(wad);
}

} // namespace
