// The outline diff on the outlines of small records: what each kind of
// difference reports, where (its path of labels, with the position among
// siblings of one label), how many lines a one-sided subtree holds, and that
// lines pair up by their place (element, field, the group a mesh-tree line
// shows) even where their labels would pair them otherwise.
#include "outline/OutlineDiff.h"
#include "outline/OutlineStore.h"
#include "support/OutlinedWad.h"
#include "support/WadFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Diff(const OutlineStore& first, const TWad& firstWad, const OutlineStore& second,
                              const TWad& secondWad) {
    std::vector<std::string> changes;
    const std::uint64_t count = DiffOutlines(first, firstWad, second, secondWad, [&](const OutlineChange& c) {
        const char* kind = c.kind == OutlineChange::Changed ? "changed" : c.kind == OutlineChange::OnlyInFirst ? "-" : "+";
        changes.push_back(std::string(kind) + " " + std::string(c.path) + " | " + std::string(c.first) + " | " +
                          std::string(c.second) + " | " + std::to_string(c.lines));
    });
    EXPECT_EQ(count, changes.size());
    return changes;
}

std::vector<std::string> Diff(const WadFixture& a, const WadFixture& b) {
    const OutlinedWad first(a.Wad()), second(b.Wad());
    return Diff(first.Store, first.Wad, second.Store, second.Wad);
}

WadFixture WithMovables(std::initializer_list<std::uint32_t> objectIds) {
    WadFixture f;
    for (const std::uint32_t id : objectIds) f.Movables.push_back(MovableRec(id));
    return f;
}

// 101 state changes, all zero but the last one's StateId.
WadFixture HundredAndOneStateChanges(std::uint16_t lastStateId) {
    WadFixture f;
    f.StateChanges.assign(101, StateChangeRec(0, 0, 0));
    f.StateChanges.back().StateId = lastStateId;
    return f;
}

// A mesh tree of the given nesting flags, every offset 0.
WadFixture WithMeshFlags(const std::vector<std::int32_t>& flags) {
    WadFixture f;
    for (const std::int32_t flag : flags) f.MeshTree.insert(f.MeshTree.end(), {flag, 0, 0, 0});
    return f;
}

// 200 groups hanging each below the one before (flag 0) but for the last,
// a pop and push that hangs mesh 200 below the header, beside "Mesh 00";
// `alsoMesh100` does the same to mesh 100, which then heads the chain of
// meshes 101 to 199.
WadFixture TwoHundredMeshes(bool alsoMesh100) {
    std::vector<std::int32_t> flags(200, 0);
    flags[199] = 3;
    if (alsoMesh100) flags[99] = 3;
    return WithMeshFlags(flags);
}

// "WAD > # Mesh Tree > Mesh 00 > Mesh 01 > ... > Mesh 99": the chain of
// meshes 1 to 99 below "Mesh 00".
std::string PathDownToMesh99() {
    std::string path = "WAD > # Mesh Tree > Mesh 00";
    for (int m = 1; m <= 99; ++m) path += " > Mesh " + std::string(m < 10 ? "0" : "") + std::to_string(m);
    return path;
}

struct DiffCase {
    const char* name;
    std::function<WadFixture()> first;
    std::function<WadFixture()> second;
    std::vector<std::string> changes;
};

class OutlineDiffCases : public ::testing::TestWithParam<DiffCase> {};

TEST_P(OutlineDiffCases, ReportsWhatDiffersWhereItIs) {
    const DiffCase& c = GetParam();
    EXPECT_EQ(Diff(c.first(), c.second()), c.changes);
}

const DiffCase kCases[] = {
    {"Equal", [] { return WadFixture::SingleObject(3); }, [] { return WadFixture::SingleObject(3); }, {}},
    {"ChangedField", [] { return WithMovables({7}); }, [] { return WithMovables({8}); },
     {"changed WAD > # Movables > Movable 0 | ObjectId: 7 | ObjectId: 8 | 1"}},
    // A movable is its line and six field lines.
    {"ElementAdded", [] { return WithMovables({7}); }, [] { return WithMovables({7, 9}); },
     {"changed WAD | # Movables: 1 | # Movables: 2 | 1", "+ WAD > # Movables |  | Movable 1 | 7"}},
    // Elements pair up by index: the one after a removed element shows its
    // values as changes, the last one is gone.
    {"ElementRemovedInTheMiddle", [] { return WithMovables({7, 8, 9}); }, [] { return WithMovables({7, 9}); },
     {"changed WAD | # Movables: 3 | # Movables: 2 | 1",
      "changed WAD > # Movables > Movable 1 | ObjectId: 8 | ObjectId: 9 | 1", "- WAD > # Movables | Movable 2 |  | 7"}},
    // State change 100 shows as "StateChange 00", like state change 0.
    {"SecondOfALabelNamedInThePath", [] { return HundredAndOneStateChanges(0); },
     [] { return HundredAndOneStateChanges(5); },
     {"changed WAD > # State Changes > StateChange 00[2] | StateId: 0 | StateId: 5 | 1"}},
    // Mesh 1 and 2 below "Mesh 00" (push, pop and push), or 2 below 1 (push, hang below).
    {"MeshLineMovedDeeper", [] { return WithMeshFlags({2, 3}); }, [] { return WithMeshFlags({2, 0}); },
     {"+ WAD > # Mesh Tree > Mesh 00 > Mesh 01 |  | Mesh 02: (0,0,0,0) | 1",
      "- WAD > # Mesh Tree > Mesh 00 | Mesh 02: (3,0,0,0) |  | 1"}},
    // A pop below "Mesh 00" hangs mesh 1 beside it; a pop and push there
    // gets no line, so mesh 3 comes right after mesh 1 in the first outline
    // and pairs with nothing of the second's: line order is not group order.
    {"MeshLinesPairByTheirGroupWhereAGroupHasNoLine", [] { return WithMeshFlags({1, 3, 2}); },
     [] { return WithMeshFlags({1, 0, 2}); },
     {"- WAD > # Mesh Tree > Mesh 01 | Mesh 03: (2,0,0,0) |  | 1",
      "+ WAD > # Mesh Tree > Mesh 01 |  | Mesh 02: (0,0,0,0) | 2"}},
    // Below the header, "Mesh 00", mesh 100 ("Mesh 00: ...") and mesh 200
    // (also "Mesh 00: ...") share one label. Mesh 200 is the same line on
    // both sides; what moved is mesh 100 with the chain below it.
    {"MeshLinesOfOneLabelPairByTheirGroup", [] { return TwoHundredMeshes(true); },
     [] { return TwoHundredMeshes(false); },
     {"+ " + PathDownToMesh99() + " |  | Mesh 00: (0,0,0,0) | 100",
      "- WAD > # Mesh Tree | Mesh 00: (3,0,0,0) |  | 100"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, OutlineDiffCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DiffCase>& c) { return std::string(c.param.name); });

// An outline against none: the whole of it is one change. Sixteen lines
// hang below the root of an empty record's outline.
TEST(OutlineDiff, AnOutlineAgainstAnEmptyOneIsOneChange) {
    const OutlinedWad outlined(WadFixture{}.Wad());
    TWad none;
    InitWad(none);
    const OutlineStore empty{};
    EXPECT_EQ(Diff(outlined.Store, outlined.Wad, empty, none), std::vector<std::string>{"-  | WAD |  | 17"});
    EXPECT_EQ(Diff(empty, none, outlined.Store, outlined.Wad), std::vector<std::string>{"+  |  | WAD | 17"});
    FreeWad(none);
}

} // namespace
