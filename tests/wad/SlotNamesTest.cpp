// The slot-name table against the engine's numbering it was kept from, and
// the look-ups by number and by name.
#include "wad/SlotNames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct TableRow {
    long long Id = -1;
    std::string Name;
};

// The rows of one tab-separated table ("id<TAB>name", a header line first).
std::vector<TableRow> ReadTable(const std::string& path) {
    std::ifstream in(path);
    std::vector<TableRow> rows;
    std::string line;
    std::getline(in, line); // the header
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const std::size_t tab = line.find('\t');
        rows.push_back({std::stoll(line.substr(0, tab)), line.substr(tab + 1)});
    }
    return rows;
}

template <std::size_t N>
void ExpectTableHolds(const std::string& file, const std::array<std::string_view, N>& names) {
    const std::string path = std::string(PELLOMAR_SHARED_SLOTS) + "/" + file;
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " not found; the table is not compared";
    const std::vector<TableRow> rows = ReadTable(path);
    ASSERT_EQ(rows.size(), N) << path;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].Id, (long long)i) << path << " row " << i;
        EXPECT_EQ(rows[i].Name, names[i]) << path << " id " << rows[i].Id;
    }
}

TEST(SlotNames, MovableTableIsTheSharedOne) { ExpectTableHolds("tr4-movables.tsv", slotnames::kMovableNames); }
TEST(SlotNames, StaticTableIsTheSharedOne) { ExpectTableHolds("tr4-statics.tsv", slotnames::kStaticNames); }

// Every name is portable in a file name, never an index, unique across both
// tables (so a name picks its kind), and no longer than the width allowed.
TEST(SlotNames, NamesAreUniquePortableAndShort) {
    std::vector<std::string_view> all(slotnames::kMovableNames.begin(), slotnames::kMovableNames.end());
    all.insert(all.end(), slotnames::kStaticNames.begin(), slotnames::kStaticNames.end());
    std::size_t longest = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_TRUE(HasSlotNameShape(all[i])) << all[i];
        for (const char c : all[i]) EXPECT_FALSE(c >= 'a' && c <= 'z') << all[i];
        for (std::size_t j = i + 1; j < all.size(); ++j) EXPECT_NE(all[i], all[j]);
        longest = std::max(longest, all[i].size());
    }
    EXPECT_EQ(longest, kLongestSlotName);
}

TEST(SlotNames, LookUps) {
    EXPECT_EQ(MovableSlotName(0), "LARA");
    EXPECT_EQ(MovableSlotName(kLaraSkinObjectId), "LARA_SKIN");
    EXPECT_EQ(MovableSlotName(464), "MISC_SPRITES");
    EXPECT_EQ(StaticSlotName(1), "PLANT1");
    EXPECT_EQ(StaticSlotName(59), "SHATTER9");
    // Past the tables (an extended engine's slots) and below 0: no name.
    for (const long long number : {465LL, 4294967295LL, -1LL}) EXPECT_EQ(MovableSlotName(number), "") << number;
    for (const long long number : {60LL, -1LL}) EXPECT_EQ(StaticSlotName(number), "") << number;

    EXPECT_EQ(MovableSlotOf("LARA_SKIN"), 8u);
    EXPECT_EQ(MovableSlotOf("lara_skin"), 8u);
    EXPECT_EQ(MovableSlotOf("Lara"), 0u);
    EXPECT_EQ(StaticSlotOf("plant1"), 1);
    for (const char* none : {"", "LARA ", "LARA_SKI", "8", "PLANT1"}) EXPECT_FALSE(MovableSlotOf(none)) << none;
    EXPECT_FALSE(StaticSlotOf("LARA"));
}

TEST(SlotNames, NameShape) {
    for (const char* name : {"LARA", "lara_skin", "PLANT1", "A"}) EXPECT_TRUE(HasSlotNameShape(name)) << name;
    for (const char* other : {"", "8", "1e3", "_LARA", "LARA SKIN", "LARA-SKIN", "-1", "L\xC3\x84RA"})
        EXPECT_FALSE(HasSlotNameShape(other)) << other;
}

} // namespace
