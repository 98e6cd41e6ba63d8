// Damaged files: every truncation, every flipped bit of the version and the
// counts, and hostile counts in every section. Each load either succeeds, and
// then the outline builds and the dump writes, or raises PellomarError; and
// no load ever asks for more memory than the file holds.
#include "CountingAllocator.h"
#include "support/SeedWads.h"

#include "outline/OutlineBuilder.h"
#include "outline/OutlineStore.h"
#include "outline/OutlineText.h"
#include "support/FileBytes.h"
#include "support/SharedWads.h"
#include "support/WadFixture.h"
#include "wad/ByteSink.h"
#include "wad/ByteSource.h"
#include "wad/PellomarError.h"
#include "wad/Wad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>

namespace {

// Room for error messages and bookkeeping, which even a 3-byte file may cause.
constexpr std::size_t kAllowance = 4096;
// An outline bigger than this is refused; the limit error is an ordinary rejection.
constexpr std::size_t kNodeLimit = 1'000'000;

struct LoadOutcome {
    bool Loaded = false;
    std::string Error; // empty when loaded
    AllocationFigures Memory;
};

LoadOutcome LoadMeasured(TWad& wad, const ByteVector& bytes) {
    LoadOutcome outcome;
    MemorySource source(bytes);
    {
        AllocationScope scope;
        try {
            outcome.Loaded = LoadWad(wad, source);
        } catch (const PellomarError& e) {
            outcome.Error = e.what();
        }
        outcome.Memory = scope.Figures();
    }
    return outcome;
}

// Below this size the allowance for messages dwarfs the file; the ratio says nothing there.
constexpr std::size_t kRatioFromSize = 4096;
// The largest ratio of peak load memory to file size seen by the current test, for its record.
double worstPeakRatio = 0;

// Loads `bytes` and checks what every load must give; returns the outcome.
LoadOutcome ExpectHandled(const ByteVector& bytes, const std::string& what) {
    TWad wad;
    InitWad(wad);
    const LoadOutcome outcome = LoadMeasured(wad, bytes);
    const std::size_t size = bytes.size();
    EXPECT_LE(outcome.Memory.LargestRequest, size + kAllowance) << what;
    EXPECT_LE(outcome.Memory.PeakBytes, 2 * size + kAllowance) << what;
    if (size >= kRatioFromSize)
        worstPeakRatio = std::max(worstPeakRatio, static_cast<double>(outcome.Memory.PeakBytes) / static_cast<double>(size));
    if (!outcome.Loaded) {
        EXPECT_FALSE(wad.Loaded) << what;
        // Bytes in memory can only be damaged counts or cut short; the reason says which.
        EXPECT_TRUE(outcome.Error.starts_with("Range check error: ") || outcome.Error.starts_with("file ends inside "))
            << what << ": " << outcome.Error;
        return outcome;
    }
    EXPECT_TRUE(wad.Loaded) << what;
    OutlineStore store;
    store.SetNodeLimit(kNodeLimit);
    OutlineCounters counters;
    OutlinePlatform headless;
    try {
        BuildOutline(wad, /*quickLoad=*/false, store, counters, headless);
        MemorySink dump;
        SaveOutlineText(store, dump);
        EXPECT_EQ(dump.Bytes().empty(), store.Empty()) << what;
    } catch (const PellomarError& e) {
        EXPECT_TRUE(store.Sealed()) << what << ": " << e.what();
    }
    return outcome;
}

// File offsets of the version and of every count of a well-formed WAD,
// found by walking the counts independently of the reader under test.
struct FieldOffsets {
    std::vector<std::uint32_t> Offsets; // version first, then one per section
    std::size_t WellFormedSize = 0;
};

std::int32_t Int32At(const ByteVector& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | bytes[at + static_cast<std::size_t>(i)];
    return static_cast<std::int32_t>(v);
}

FieldOffsets WalkCounts(const ByteVector& bytes) {
    FieldOffsets f;
    f.Offsets.push_back(0);
    std::size_t at = 4;
    for (const WadSectionInfo& info : kWadSections) {
        f.Offsets.push_back(static_cast<std::uint32_t>(at));
        at += 4 + static_cast<std::size_t>(Int32At(bytes, at)) * info.ElementSize;
    }
    f.WellFormedSize = at;
    return f;
}

struct DamagedInput {
    std::string Label;
    std::function<std::optional<ByteVector>()> Bytes; // nullopt when absent on this machine
};

void PrintTo(const DamagedInput& input, std::ostream* os) { *os << input.Label; }

std::vector<DamagedInput> DamagedInputs() {
    std::vector<DamagedInput> inputs{{"demo", []() -> std::optional<ByteVector> {
                                          if (!std::filesystem::exists(DemoWadPath())) return std::nullopt;
                                          return ReadFileBytes(DemoWadPath());
                                      }}};
    for (const char* seed : {"damaged.wad", "collection.wad"}) {
        inputs.push_back({std::string(seed).substr(0, std::string(seed).find('.')), [seed] {
                              for (const SeedWad& s : SeedWads())
                                  if (s.Name == seed) return std::optional<ByteVector>(s.Wad.Bytes());
                              return std::optional<ByteVector>();
                          }});
    }
    return inputs;
}

class DamagedFileTest : public ::testing::TestWithParam<DamagedInput> {
protected:
    void SetUp() override {
        const std::optional<ByteVector> bytes = GetParam().Bytes();
        if (!bytes) GTEST_SKIP() << GetParam().Label << " not found (" << DemoWadPath() << "); test skipped";
        original_ = *bytes;
        fields_ = WalkCounts(original_);
        ASSERT_EQ(fields_.WellFormedSize, original_.size()) << "the input is expected to be a well-formed WAD";
    }

    ByteVector original_;
    FieldOffsets fields_;
};

TEST_P(DamagedFileTest, EveryTruncationIsRefusedWithinTheFileSize) {
    worstPeakRatio = 0;
    ASSERT_TRUE(ExpectHandled(original_, "whole file").Loaded);
    for (std::size_t length = 0; length < original_.size(); ++length) {
        const ByteVector cut(original_.begin(), original_.begin() + static_cast<std::ptrdiff_t>(length));
        const LoadOutcome outcome = ExpectHandled(cut, "cut at " + std::to_string(length));
        EXPECT_NE(outcome.Error.find("file ends inside"), std::string::npos)
            << "cut at " << length << ": " << outcome.Error;
    }
    RecordProperty("truncations", static_cast<int>(original_.size()));
    RecordProperty("worst_peak_to_file_ratio_from_4k", std::to_string(worstPeakRatio));
}

TEST_P(DamagedFileTest, EveryFlippedBitOfVersionAndCountsIsHandled) {
    int loaded = 0, refused = 0;
    for (std::size_t field = 0; field < fields_.Offsets.size(); ++field) {
        for (int bit = 0; bit < 32; ++bit) {
            ByteVector flipped = original_;
            flipped[fields_.Offsets[field] + static_cast<std::size_t>(bit / 8)] ^= static_cast<std::uint8_t>(1u << (bit % 8));
            const std::string what = (field == 0 ? std::string("Version") : kWadSections[field - 1].CountField) +
                                     " bit " + std::to_string(bit);
            const LoadOutcome outcome = ExpectHandled(flipped, what);
            if (field == 0) {
                EXPECT_TRUE(outcome.Loaded) << what << ": any version is accepted";
            }
            (outcome.Loaded ? loaded : refused)++;
        }
    }
    EXPECT_GT(refused, 0);
    RecordProperty("loaded", loaded);
    RecordProperty("refused", refused);
}

INSTANTIATE_TEST_SUITE_P(Inputs, DamagedFileTest, ::testing::ValuesIn(DamagedInputs()),
                         [](const auto& test) { return test.param.Label; });

// A count that is negative, whose byte size overflows, or that reaches just
// past the end of the file, in every section of a WAD that fills all twelve.
struct HostileCount {
    WadSection Section;
    const char* Kind;
};

class HostileCountTest : public ::testing::TestWithParam<HostileCount> {};

TEST_P(HostileCountTest, IsRefusedBeforeAnyStorageIsSized) {
    WadFixture fixture;
    for (const SeedWad& s : SeedWads())
        if (s.Name == "collection.wad") fixture = s.Wad;
    const WadSection section = GetParam().Section;
    const WadSectionInfo& info = SectionInfo(section);
    const ByteVector plain = fixture.Bytes();
    const std::uint32_t countOffset = fixture.CountOffset(section);
    const std::uint64_t remaining = plain.size() - countOffset - 4;
    ASSERT_GT(Int32At(plain, countOffset), 0) << "every section of the base WAD holds elements";

    const std::string kind = GetParam().Kind;
    std::int64_t count = 0;
    if (kind == "int_max") count = std::numeric_limits<std::int32_t>::max();
    if (kind == "all_ones") count = -1;
    if (kind == "past_end") count = static_cast<std::int64_t>(remaining / info.ElementSize + 1);
    fixture.OverrideCount(section, static_cast<std::int32_t>(count));

    const LoadOutcome outcome = ExpectHandled(fixture.Bytes(), std::string(info.CountField) + " " + kind);
    ASSERT_FALSE(outcome.Loaded);
    const bool oversized = count < 0 || count * info.ElementSize > std::numeric_limits<std::int32_t>::max();
    if (oversized) {
        EXPECT_NE(outcome.Error.find(std::string("Range check error: ") + info.CountField + " " +
                                     std::to_string(count)),
                  std::string::npos)
            << outcome.Error;
        EXPECT_NE(outcome.Error.find(std::to_string(countOffset)), std::string::npos) << outcome.Error;
    } else {
        EXPECT_NE(outcome.Error.find(std::string("file ends inside ") + info.ArrayField), std::string::npos)
            << outcome.Error;
        EXPECT_NE(outcome.Error.find(std::to_string(remaining) + " remain"), std::string::npos) << outcome.Error;
    }
    EXPECT_LE(outcome.Memory.LargestRequest, plain.size() + kAllowance);
}

std::vector<HostileCount> HostileCounts() {
    std::vector<HostileCount> cases;
    for (int s = 0; s < kWadSectionCount; ++s)
        for (const char* kind : {"int_max", "all_ones", "past_end"}) cases.push_back({static_cast<WadSection>(s), kind});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EverySection, HostileCountTest, ::testing::ValuesIn(HostileCounts()), [](const auto& test) {
    return std::string(SectionInfo(test.param.Section).CountField) + "_" + test.param.Kind;
});

} // namespace
