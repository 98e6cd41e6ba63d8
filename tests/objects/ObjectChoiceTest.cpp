// Objects chosen by index or slot name, the names they are shown by, and the
// player's body found by its slot.
#include "objects/ObjectChoice.h"
#include "objects/ObjectFileNames.h"
#include "pose/Subjects.h"
#include "support/ErrorOf.h"
#include "support/WadFixture.h"

#include <gtest/gtest.h>

namespace {

// LARA (0), PISTOLS_ANIM (1), LARA_SKIN (8) and a slot past the table (470);
// statics PLANT1 (IdObj 1) twice and ROCK0 (20).
TWad Level() {
    WadFixture f;
    // MovableRec takes the ObjectId and then the mesh count, while the place in the list is the
    // index. LARA_SKIN has ObjectId 8 but index 2, so a lookup that mixes up the two fails the
    // tests below.
    f.Movables = {MovableRec(0, 15), MovableRec(1, 15), MovableRec(8, 15), MovableRec(470, 2)};
    f.StaticMeshes.resize(3);
    f.StaticMeshes[0].IdObj = 1;
    f.StaticMeshes[1].IdObj = 1;
    f.StaticMeshes[2].IdObj = 20;
    return f.Wad();
}

TEST(ObjectChoice, ByIndexOrByNameInAnyCase) {
    const TWad wad = Level();
    struct Case {
        ObjectKind kind;
        const char* text;
        std::int64_t index;
        bool byName;
    };
    const Case cases[] = {
        {ObjectKind::Movable, "2", 2, false},      {ObjectKind::Movable, "lara_skin", 2, true},
        {ObjectKind::Movable, "LARA", 0, true},    {ObjectKind::Movable, "Pistols_Anim", 1, true},
        {ObjectKind::Movable, "9", 9, false},      // an index is the command's to check
        {ObjectKind::Static, "rock0", 2, true},    {ObjectKind::Static, "0", 0, false},
    };
    for (const Case& c : cases) {
        // Digits are read as an index, not as an ObjectId or IdObj, and are not checked against
        // the table: "9" gives index 9 though the level has four movables, 0 to 3.
        const ObjectChoice choice = ChooseObject(wad, c.kind, c.text);
        EXPECT_EQ(choice.Object, (ObjectRef{c.kind, c.index})) << c.text;
        EXPECT_EQ(choice.ByName, c.byName) << c.text;
    }
}

TEST(ObjectChoice, ANameMustNameExactlyOneObject) {
    const TWad wad = Level();
    const auto refusal = [&](ObjectKind kind, const char* text) { return ErrorOf([&] { ChooseObject(wad, kind, text); }); };
    // Both PLANT1 statics have IdObj 1, so the name cannot decide between them; the message lists
    // their indices, which can.
    EXPECT_EQ(refusal(ObjectKind::Static, "plant1"),
              "2 static meshes are PLANT1: static 0 (IdObj 1, PLANT1), static 1 (IdObj 1, PLANT1); name the one you mean "
              "by its index");
    // A known slot name is still refused when no object in this level fills the slot.
    EXPECT_EQ(refusal(ObjectKind::Movable, "lara_skin_joints"), "no movable of the WAD is LARA_SKIN_JOINTS (ObjectId 9)");
    EXPECT_EQ(refusal(ObjectKind::Movable, "lra"), "LRA is no movable's slot name");
    EXPECT_EQ(refusal(ObjectKind::Movable, "plant1"), "PLANT1 is no movable's slot name; it names a static mesh's slot");
    EXPECT_EQ(refusal(ObjectKind::Static, "lara"), "LARA is no static mesh's slot name; it names a movable's slot");
    // A leading digit does not make an index: the whole text has to be one.
    EXPECT_EQ(refusal(ObjectKind::Movable, "1e3"), "'1e3' is neither an index nor a slot name");
}

TEST(ObjectChoice, NamesInMessagesAndFiles) {
    const TWad wad = Level();
    EXPECT_EQ(ObjectName(wad, {ObjectKind::Movable, 2}), "movable 2 (ObjectId 8, LARA_SKIN)");
    // ObjectId 470 has no slot name, so only the number is shown; index 4 below is past the last
    // movable, so there is no ObjectId to show either.
    EXPECT_EQ(ObjectName(wad, {ObjectKind::Movable, 3}), "movable 3 (ObjectId 470)");
    EXPECT_EQ(ObjectName(wad, {ObjectKind::Movable, 4}), "movable 4");
    EXPECT_EQ(ObjectName(wad, {ObjectKind::Static, 0}), "static 0 (IdObj 1, PLANT1)");
    EXPECT_EQ(ObjectFileName(wad, {ObjectKind::Movable, 2}, ".glb"), "movable-002-object-008-LARA_SKIN.glb");
    EXPECT_EQ(ObjectFileName(wad, {ObjectKind::Movable, 3}, ".wad"), "movable-003-object-470.wad");
    EXPECT_EQ(ObjectFileName(wad, {ObjectKind::Static, 2}, ".wad"), "static-002-object-020-ROCK0.wad");
    // An empty name stands both for an object whose slot has no name and for an index past the
    // table.
    EXPECT_EQ(SlotNameOf(wad, {ObjectKind::Movable, 3}), "");
    EXPECT_EQ(SlotNameOf(wad, {ObjectKind::Static, 7}), "");
}

TEST(PlayerBody, IsTheOneLaraSkinWithAsManyMeshes) {
    const TWad wad = Level();
    EXPECT_EQ(PlayerBodyOf(wad, 0), 2);
    // Movable 1 also has 15 meshes, so an equal mesh count is not enough; 4 and -1 lie outside the
    // table and must give no body.
    for (const std::int64_t other : {1, 2, 3, 4, -1}) EXPECT_FALSE(PlayerBodyOf(wad, other)) << other;

    WadFixture f;
    f.Movables = {MovableRec(0, 15), MovableRec(8, 14)};
    EXPECT_FALSE(PlayerBodyOf(f.Wad(), 0)) << "another number of meshes";
    f.Movables = {MovableRec(0, 15), MovableRec(8, 15), MovableRec(8, 15)};
    // Two equal candidates give no body, rather than the first of them.
    EXPECT_FALSE(PlayerBodyOf(f.Wad(), 0)) << "two bodies";
    f.Movables = {MovableRec(0, 15)};
    EXPECT_FALSE(PlayerBodyOf(f.Wad(), 0)) << "no body";
}

} // namespace
