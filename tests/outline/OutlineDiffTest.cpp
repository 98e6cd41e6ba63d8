// The outline diff on small hand-made outlines: what each kind of
// difference reports, where (its path of labels, with the position among
// siblings of one label), and how many lines a one-sided subtree holds.
#include "outline/OutlineDiff.h"
#include "outline/OutlineStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One line per node, one leading tab per level below the root.
void Fill(OutlineStore& store, const std::string& lines) {
    std::vector<OutlineStore::NodeIndex> parents;
    std::size_t at = 0;
    while (at < lines.size()) {
        std::size_t end = lines.find('\n', at);
        if (end == std::string::npos) end = lines.size();
        std::string_view line(lines.data() + at, end - at);
        std::size_t depth = 0;
        while (depth < line.size() && line[depth] == '\t') ++depth;
        line.remove_prefix(depth);
        parents.resize(depth);
        parents.push_back(depth == 0 ? store.AddRoot(line) : store.AddChild(parents[depth - 1], line));
        at = end + 1;
    }
    store.Seal();
}

std::vector<std::string> Diff(const std::string& a, const std::string& b) {
    OutlineStore first, second;
    Fill(first, a);
    Fill(second, b);
    std::vector<std::string> changes;
    const std::uint64_t count = DiffOutlines(first, second, [&](const OutlineChange& c) {
        const char* kind = c.kind == OutlineChange::Changed ? "changed" : c.kind == OutlineChange::OnlyInFirst ? "-" : "+";
        changes.push_back(std::string(kind) + " " + std::string(c.path) + " | " + std::string(c.first) + " | " +
                          std::string(c.second) + " | " + std::to_string(c.lines));
    });
    EXPECT_EQ(count, changes.size());
    return changes;
}

struct DiffCase {
    const char* name;
    const char* first;
    const char* second;
    std::vector<std::string> changes;
};

class OutlineDiffCases : public ::testing::TestWithParam<DiffCase> {};

TEST_P(OutlineDiffCases, ReportsWhatDiffersWhereItIs) {
    const DiffCase& c = GetParam();
    EXPECT_EQ(Diff(c.first, c.second), c.changes);
}

const DiffCase kCases[] = {
    {"Equal", "WAD\n\tA: 1\n\t\tB: 2", "WAD\n\tA: 1\n\t\tB: 2", {}},
    {"ChangedValue", "WAD\n\tA\n\t\tB: 2\n\t\tC: 3", "WAD\n\tA\n\t\tB: 7\n\t\tC: 3",
     {"changed WAD > A | B: 2 | B: 7 | 1"}},
    {"ChangedRoot", "WAD", "DAW", {"changed  | WAD | DAW | 1"}},
    // Siblings of one label match by their position among them.
    {"LineAddedAmongSameLabels", "WAD\n\tX: 1\n\tX: 2", "WAD\n\tX: 1\n\tX: 2\n\tX: 3", {"+ WAD |  | X: 3 | 1"}},
    {"LineRemovedAmongSameLabels", "WAD\n\tX: 1\n\tX: 2\n\tX: 3", "WAD\n\tX: 1\n\tX: 3",
     {"changed WAD | X: 2 | X: 3 | 1", "- WAD | X: 3 |  | 1"}},
    {"SecondOfALabelNamedInThePath", "WAD\n\tItem\n\tItem\n\t\tV: 1", "WAD\n\tItem\n\tItem\n\t\tV: 2",
     {"changed WAD > Item[2] | V: 1 | V: 2 | 1"}},
    // A subtree on one side only is one change with its line count.
    {"SubtreeInFirstOnly", "WAD\n\tMovable 0\n\tMovable 1\n\t\tA: 1\n\t\t\tB: 2\n\tZ: 0",
     "WAD\n\tMovable 0\n\tZ: 0", {"- WAD | Movable 1 |  | 3"}},
    {"SubtreeInSecondOnlyAfterMatchedSiblings", "WAD\n\tA: 1\n\tC: 3", "WAD\n\tA: 1\n\tB\n\t\tB1: 0\n\tC: 4",
     {"changed WAD | C: 3 | C: 4 | 1", "+ WAD |  | B | 2"}},
    // Lines are matched by label, not by order.
    {"ReorderedLabelsMatch", "WAD\n\tA: 1\n\tB: 2", "WAD\n\tB: 2\n\tA: 1", {}},
    {"EmptySecond", "WAD\n\tA: 1", "", {"-  | WAD |  | 2"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, OutlineDiffCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DiffCase>& c) { return std::string(c.param.name); });

} // namespace
