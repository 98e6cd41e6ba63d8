/*
 * Builds, on the first call, one table of damage cases and hands the same table to every caller.
 * Each case pairs a function that spoils a single fixture field with the objects to be refused and
 * the errors to be reported for it.
 */
#include "DamagedObjectWads.h"

const std::vector<DamagedObjectCase>& DamagedObjectCases() {
    // The flag picks movable or static mesh, the number its index; the table copies these, so they
    // may go out of scope.
    const DamagedObject movable0{true, 0}, movable1{true, 1}, static0{false, 0};
    // Damage edits the fixture it is given, and some cases compute their value from its sizes, so
    // fill MeshData and Frames before running it. One spoiled field can reach several objects:
    // texture entry 4 refuses movable 0 and static mesh 0, and expects an error at the entry and
    // at both references.
    static const std::vector<DamagedObjectCase> cases = {
        {"MeshesPastThePointers", [](WadFixture& f) { f.Movables[1].StartMesh = 4; }, {movable1},
         {{"Movable", 1, "StartMesh"}}},
        {"NoMeshes", [](WadFixture& f) { f.Movables[1].NumMeshes = 0; }, {movable1}, {{"Movable", 1, "NumMeshes"}}},
        {"MeshTreePastItsEnd", [](WadFixture& f) { f.Movables[0].MeshTree = 2; }, {movable0}, {{"Movable", 0, "MeshTree"}}},
        {"StaticMeshPastThePointers", [](WadFixture& f) { f.StaticMeshes[0].Mesh = 4; }, {static0},
         {{"StaticMesh", 0, "Mesh"}}},
        // The Animation decides movable 0's end and movable 1's start.
        {"AnimationPastTheTable", [](WadFixture& f) { f.Movables[1].Animation = 3; }, {movable0, movable1},
         {{"Movable", 1, "Animation"}}},
        {"NegativeAnimationOnALaterMovable", [](WadFixture& f) { f.Movables[1].Animation = -45; }, {movable0, movable1},
         {{"Movable", 1, "Animation"}}},
        {"AnimationNotAfterTheEarlierOnes", [](WadFixture& f) { f.Movables[1].Animation = 0; }, {movable0, movable1},
         {{"Movable", 1, "Animation"}}},
        {"MeshPointerOutsideMeshData", [](WadFixture& f) { f.MeshPointers[2] = 100000; }, {movable1},
         {{"MeshPointer", 2, ""}, {"Movable", 1, "StartMesh"}}},
        {"MeshThatDoesNotDecode", [](WadFixture& f) { f.MeshPointers[3] = std::int32_t(f.MeshData.size()) - 4; }, {static0},
         {{"MeshPointer", 3, ""}, {"StaticMesh", 0, "Mesh"}}},
        {"EntryOnAPagePastTheBitmap", [](WadFixture& f) { f.Textures[4].Bytes[2] = 9; }, {movable0, static0},
         {{"Texture", 4, "Page"}, {"Movable", 0, "StartMesh"}, {"StaticMesh", 0, "Mesh"}}},
        {"KeyframesStartPastTheFrames",
         [](WadFixture& f) { f.Animations[2].FrameOffset = std::int32_t(2 * f.Frames.size() + 20); }, {movable1},
         {{"Animation", 2, "FrameOffset"}}},
        {"StateChangesPastTheirEnd", [](WadFixture& f) { f.Animations[0].NumStateChanges = 3; }, {movable0},
         {{"Animation", 0, "StateChange"}}},
    };
    // The table is static, so the reference outlives the call.
    return cases;
}
