// I/O faults on save: a file layer that fails the k-th call of one kind, for
// every k until a save gets through. Until the rename the target keeps its
// old bytes; every failure leaves no temporary file and raises PellomarError.
#include "support/SeedWads.h"

#include "outline/OutlineBuilder.h"
#include "outline/OutlineStore.h"
#include "outline/OutlineText.h"
#include "support/FileBytes.h"
#include "support/ScratchFolder.h"
#include "support/WadFixture.h"
#include "wad/AtomicFile.h"
#include "wad/ByteSink.h"
#include "wad/PellomarError.h"
#include "wad/VornWadUnit.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace {

enum class Call { Create, Write, Flush, Close, Rename, SyncFolder };

const char* CallName(Call c) {
    switch (c) {
    case Call::Create: return "Create";
    case Call::Write: return "Write";
    case Call::Flush: return "Flush";
    case Call::Close: return "Close";
    case Call::Rename: return "Rename";
    case Call::SyncFolder: return "SyncFolder";
    }
    return "?";
}

// Fails the k-th call of one kind the way the system would; with a write cap
// every write also moves at most that many bytes, as writes may.
class FailingFileLayer final : public ForwardingFileLayer {
public:
    FailingFileLayer(Call failing, int k, std::size_t writeCap) : failing_(failing), k_(k), writeCap_(writeCap) {}
    bool Fired() const { return fired_; }

    int CreateTemp(const std::string& target, std::string& tempPath) override {
        if (Hit(Call::Create, ENOSPC)) return -1;
        return ForwardingFileLayer::CreateTemp(target, tempPath);
    }
    std::ptrdiff_t Write(int fd, const void* data, std::size_t size) override {
        if (Hit(Call::Write, ENOSPC)) return -1;
        return ForwardingFileLayer::Write(fd, data, std::min(size, writeCap_));
    }
    int Flush(int fd) override {
        if (Hit(Call::Flush, EIO)) return -1;
        return ForwardingFileLayer::Flush(fd);
    }
    int Close(int fd) override {
        // A failing close still releases the descriptor.
        const int result = ForwardingFileLayer::Close(fd);
        if (Hit(Call::Close, EIO)) return -1;
        return result;
    }
    int Rename(const std::string& from, const std::string& to) override {
        if (Hit(Call::Rename, EXDEV)) return -1;
        return ForwardingFileLayer::Rename(from, to);
    }
    int SyncFolder(const std::string& folder) override {
        if (Hit(Call::SyncFolder, EIO)) return -1;
        return ForwardingFileLayer::SyncFolder(folder);
    }

private:
    bool Hit(Call call, int error) {
        if (call != failing_ || ++seen_ != k_) return false;
        fired_ = true;
        errno = error;
        return true;
    }

    Call failing_;
    int k_;
    std::size_t writeCap_;
    int seen_ = 0;
    bool fired_ = false;
};

// A WAD of a few MiB, so that a save takes several writes: one block goes
// straight past the writer's buffer, the other sections fill the buffer more
// than once; and enough animations for a dump of several MiB as well.
TWad LargeWad() {
    WadFixture f;
    for (const SeedWad& s : SeedWads())
        if (s.Name == "animated.wad") f = s.Wad;
    f.TextureBitmap.assign(AtomicFileWriter::kBufferSize + 12345, 0x3C);
    f.MeshData.assign(3 * AtomicFileWriter::kBufferSize / 2, 0x77);
    const std::vector<TWadAnimation> animations = f.Animations;
    while (f.Animations.size() < 6000) f.Animations.insert(f.Animations.end(), animations.begin(), animations.end());
    return f.Wad();
}

// Saves to a path through a file layer, as the program's save and dump commands do.
using Writer = std::function<void(const std::string& path, FileLayer& layer)>;

struct FaultRun {
    Call Failing;
    std::size_t WriteCap;
};

constexpr std::size_t kWholeWrites = static_cast<std::size_t>(-1);

void PrintTo(const FaultRun& run, std::ostream* os) {
    *os << CallName(run.Failing);
    if (run.WriteCap != kWholeWrites) *os << ", writes of at most " << run.WriteCap << " bytes";
}

class SaveFaultTest : public ::testing::TestWithParam<FaultRun> {
protected:
    // Saves `write`'s bytes over a target holding `old`, failing the k-th call
    // for every k until a save gets through; returns how many k were tried.
    int FailEveryCall(const Writer& write, const ByteVector& old, const ByteVector& fresh) {
        const std::string target = folder_ / "target.wad";
        int tried = 0;
        for (int k = 1;; ++k) {
            WriteFileBytes(target, old);
            FailingFileLayer layer(GetParam().Failing, k, GetParam().WriteCap);
            std::string error;
            try {
                write(target, layer);
            } catch (const PellomarError& e) {
                error = e.what();
            }
            const std::string what = std::string(CallName(GetParam().Failing)) + " #" + std::to_string(k);
            EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"target.wad"}) << what << ": temporary file left";
            if (!layer.Fired()) {
                EXPECT_EQ(error, "") << what;
                EXPECT_TRUE(ReadFileBytes(target) == fresh) << what << ": the save that got through wrote other bytes";
                return tried;
            }
            ++tried;
            EXPECT_EQ(error.rfind(target + ": ", 0), 0u) << what << ": " << error;
            // Once the rename is done the new bytes are in place; only their durability failed.
            const ByteVector& expected = GetParam().Failing == Call::SyncFolder ? fresh : old;
            EXPECT_TRUE(ReadFileBytes(target) == expected) << what << ": target changed; " << error;
            if (k > 10000) {
                ADD_FAILURE() << "the fault never stopped firing";
                return tried;
            }
        }
    }

    ScratchFolder folder_;
};

TEST_P(SaveFaultTest, WadSaveLeavesTargetWholeAndNoTemporaryFile) {
    const TWad wad = LargeWad();
    MemorySink expected;
    SaveWad(wad, expected);
    const ByteVector old = WadFixture::SingleObject(2).Bytes();
    const int tried = FailEveryCall([&](const std::string& path, FileLayer& layer) { SaveWad(wad, path, layer); }, old, expected.Bytes());
    EXPECT_GE(tried, 1);
    RecordProperty("faults_tried", tried);
}

TEST_P(SaveFaultTest, DumpLeavesTargetWholeAndNoTemporaryFile) {
    TWad wad = LargeWad();
    OutlineStore store;
    OutlineCounters counters;
    OutlinePlatform headless;
    BuildOutline(wad, /*quickLoad=*/false, store, counters, headless);
    MemorySink expected;
    SaveOutlineText(store, expected);
    const ByteVector old = {'o', 'l', 'd', '\r', '\n'};
    const int tried =
        FailEveryCall([&](const std::string& path, FileLayer& layer) { SaveOutlineText(store, path, layer); }, old, expected.Bytes());
    EXPECT_GE(tried, 1);
    RecordProperty("faults_tried", tried);
}

std::vector<FaultRun> FaultRuns() {
    std::vector<FaultRun> runs;
    for (Call c : {Call::Create, Call::Write, Call::Flush, Call::Close, Call::Rename, Call::SyncFolder})
        runs.push_back({c, kWholeWrites});
    // Writes that move only part of what they are given, failing at every one of them.
    runs.push_back({Call::Write, 200'000});
    return runs;
}

INSTANTIATE_TEST_SUITE_P(EveryCall, SaveFaultTest, ::testing::ValuesIn(FaultRuns()), [](const auto& test) {
    return std::string(CallName(test.param.Failing)) +
           (test.param.WriteCap == kWholeWrites ? "" : "_ShortWrites");
});

} // namespace
