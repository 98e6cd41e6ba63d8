// I/O faults on save: a file layer that fails the k-th call of one kind, for
// every k until a save gets through. Until the rename the target keeps its
// old bytes; every failure leaves no temporary file and raises PellomarError.
#include "support/SeedWads.h"

#include "outline/OutlineBuilder.h"
#include "outline/OutlineStore.h"
#include "outline/OutlineText.h"
#include "session/OutputWriter.h"
#include "support/ErrorOf.h"
#include "support/FailingLayer.h"
#include "support/FileBytes.h"
#include "support/ScratchFolder.h"
#include "support/WadFixture.h"
#include "wad/AtomicFile.h"
#include "wad/ByteSink.h"
#include "wad/PellomarError.h"
#include "wad/Wad.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

namespace {

// The writer's failure with its reason alone, as the core's writers give it:
// the session's writer names the file and the step, which the table leaves out.
void ThrowReason(const std::function<void()>& write) {
    try {
        write();
    } catch (const PellomarFileError& e) {
        throw PellomarError(std::string(e.Reason()));
    }
}

// The error a failed call gives in the every-call runs, as the system would.
int SystemError(LayerCall call) {
    switch (call) {
    case LayerCall::CreateTemp: return ENOSPC;
    case LayerCall::Write: return ENOSPC;
    case LayerCall::Rename: return EXDEV;
    default: return EIO;
    }
}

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
    LayerCall Failing;
    std::size_t WriteCap;
};

constexpr std::size_t kWholeWrites = static_cast<std::size_t>(-1);

void PrintTo(const FaultRun& run, std::ostream* os) {
    *os << LayerCallName(run.Failing);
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
            FailingLayer layer(GetParam().Failing, k, SystemError(GetParam().Failing));
            layer.WriteCap = GetParam().WriteCap;
            const std::string error = ErrorOf([&] { write(target, layer); });
            const std::string what = std::string(LayerCallName(GetParam().Failing)) + " #" + std::to_string(k);
            EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"target.wad"}) << what << ": temporary file left";
            if (!layer.Fired()) {
                EXPECT_EQ(error, "") << what;
                EXPECT_TRUE(ReadFileBytes(target) == fresh) << what << ": the save that got through wrote other bytes";
                return tried;
            }
            ++tried;
            // The reason alone: the window or the command line names the file.
            EXPECT_FALSE(error.empty()) << what;
            EXPECT_EQ(error.find(target), std::string::npos) << what << ": " << error;
            // Once the rename is done the new bytes are in place; only their durability failed.
            const ByteVector& expected = GetParam().Failing == LayerCall::SyncFolder ? fresh : old;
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
    for (LayerCall c : {LayerCall::CreateTemp, LayerCall::Write, LayerCall::Flush, LayerCall::Close, LayerCall::Rename,
                        LayerCall::SyncFolder})
        runs.push_back({c, kWholeWrites});
    // Writes that move only part of what they are given, failing at every one of them.
    runs.push_back({LayerCall::Write, 200'000});
    return runs;
}

INSTANTIATE_TEST_SUITE_P(EveryCall, SaveFaultTest, ::testing::ValuesIn(FaultRuns()), [](const auto& test) {
    return std::string(test.param.Failing == LayerCall::CreateTemp ? "Create" : LayerCallName(test.param.Failing)) +
           (test.param.WriteCap == kWholeWrites ? "" : "_ShortWrites");
});

// The one table of failed writes (support/FailingLayer.h), run against every
// writer that goes through a file layer: the message is the system's reason,
// for the dump preceded by the stage that failed, the target keeps its old
// bytes and no temporary file is left.
struct LayeredWriter {
    const char* Name;
    std::function<void(const std::string& path, FileLayer& layer)> Write;
    std::function<std::string(AtomicFileStage)> StageWords; // "" or "cannot write the file: "
};

TEST(FailedWrite, EveryWriterLeavesTheTargetUntouchedAndSaysWhy) {
    const TWad wad = LargeWad();
    OutlineStore store;
    OutlineCounters counters;
    OutlinePlatform headless;
    TWad outlined = LargeWad();
    BuildOutline(outlined, /*quickLoad=*/false, store, counters, headless);
    // Two blocks past the buffer, then a small tail that only Commit writes out.
    const ByteVector large(2 * AtomicFileWriter::kBufferSize, 0x5A);
    const LayeredWriter writers[] = {
        {"AtomicFileWriter",
         [&](const std::string& path, FileLayer& layer) {
             AtomicFileWriter writer(path, layer);
             writer.Write(large.data(), large.size());
             writer.Write(large.data(), large.size());
             writer.Write("tail", 4);
             writer.Commit();
         },
         [](AtomicFileStage) { return ""; }},
        {"SaveWad", [&](const std::string& path, FileLayer& layer) { SaveWad(wad, path, layer); },
         [](AtomicFileStage) { return ""; }},
        // The session's one writer, as the commands' outputs use it: a WAD
        // saved (the system's reason alone) and an export (the stage named).
        {"OutputWriter saving",
         [&](const std::string& path, FileLayer& layer) {
             ThrowReason([&] {
                 OutputWriter(nullptr, layer).Write(path, FileStep::Save, OutputWriter::Words::Reason,
                                                    [&](ByteSink& sink) { SaveWad(wad, sink); });
             });
         },
         [](AtomicFileStage) { return ""; }},
        {"OutputWriter exporting",
         [&](const std::string& path, FileLayer& layer) {
             ThrowReason([&] {
                 OutputWriter(nullptr, layer).Write(path, FileStep::Export, OutputWriter::Words::Stage, [&](ByteSink& sink) {
                     sink.Write(large.data(), large.size());
                     sink.Write(large.data(), large.size());
                     sink.Write("tail", 4);
                 });
             });
         },
         [](AtomicFileStage stage) {
             return stage == AtomicFileStage::Create ? "cannot create the file: "
                    : stage == AtomicFileStage::Write ? "cannot write the file: "
                                                      : "";
         }},
        // Made ready before the work (the screenshot's output), written after it.
        {"OutputWriter prepared",
         [&](const std::string& path, FileLayer& layer) {
             ThrowReason([&] {
                 PreparedOutput out = OutputWriter(nullptr, layer).Prepare(path, FileStep::Write, OutputWriter::Words::Reason);
                 out.Write([&](ByteSink& sink) {
                     sink.Write(large.data(), large.size());
                     sink.Write(large.data(), large.size());
                     sink.Write("tail", 4);
                 });
             });
         },
         [](AtomicFileStage) { return ""; }},
        {"SaveOutlineText", [&](const std::string& path, FileLayer& layer) { SaveOutlineText(store, path, layer); },
         [](AtomicFileStage stage) {
             return stage == AtomicFileStage::Create ? "cannot create the file: "
                    : stage == AtomicFileStage::Write ? "cannot write the file: "
                                                      : "";
         }},
    };
    const ByteVector old = {'o', 'l', 'd'};
    for (const LayeredWriter& w : writers) {
        for (const WriteFailure& f : WriteFailures()) {
            SCOPED_TRACE(std::string(w.Name) + ": " + LayerCallName(f.Call) + " #" + std::to_string(f.Nth));
            ScratchFolder folder;
            const std::string target = folder / "target";
            WriteFileBytes(target, old);
            FailingLayer layer(f.Call, f.Nth, f.Error);
            const std::string message = ErrorOf([&] { w.Write(target, layer); });
            EXPECT_TRUE(layer.Fired());
            EXPECT_EQ(message, w.StageWords(f.Stage) + std::strerror(f.Error));
            EXPECT_EQ(ReadFileBytes(target), old);
            EXPECT_EQ(folder.Entries(), std::vector<std::string>{"target"});
        }
    }
}

} // namespace
