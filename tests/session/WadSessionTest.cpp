// The session both faces open a WAD through: the input read once (standard
// input in blocks given back as the record fills), the editable rule, the
// budget's refusals named by file and step, and the check within the budget.
#include "session/StandardInput.h"
#include "session/WadSession.h"

#include "support/ErrorOf.h"
#include "support/FileBytes.h"
#include "support/OperationFixtures.h"
#include "support/ScratchFolder.h"
#include "support/WadFixture.h"
#include "wad/SystemFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <optional>

namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// 100 animations listing the same few words 65536 times each: 92 million lines from 4 KB.
WadFixture KeyframesListedOverAndOver() {
    WadFixture f = WadFixture::SingleObject(3);
    f.Animations.assign(100, Anim().Frames(0, 65535 - 1).Rate(1).Size(0));
    f.Frames.assign(12, 0x4000);
    return f;
}

TEST(StandardInput, IsReadInBlocksThatAreGivenBackOnceRead) {
    ScratchFolder folder;
    constexpr std::size_t kBlock = StandardInputSource::kBlockSize;
    ByteVector bytes(3 * kBlock + 5);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
    WriteFileBytes(folder / "in", bytes);

    const int fd = OpenForReading(folder / "in");
    ASSERT_GE(fd, 0);
    StandardInputSource source(fd, bytes.size());
    CloseFile(fd);
    EXPECT_EQ(source.Size(), bytes.size());
    EXPECT_EQ(source.HeldBytes(), 4 * kBlock);

    // Reads across block edges give the bytes in order; each block read
    // past is gone.
    ByteVector back(bytes.size());
    source.Read(back.data(), kBlock - 1);
    EXPECT_EQ(source.HeldBytes(), 4 * kBlock);
    source.Read(back.data() + kBlock - 1, 2 * kBlock);
    EXPECT_EQ(source.HeldBytes(), 2 * kBlock);
    source.Read(back.data() + 3 * kBlock - 1, source.Remaining());
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(source.Remaining(), 0u);
    EXPECT_EQ(ErrorOf([&] { std::uint8_t b; source.Read(&b, 1); }), "read past the end of the data");

    // One byte more than the limit is refused.
    const int again = OpenForReading(folder / "in");
    EXPECT_EQ(ErrorOf([&] { StandardInputSource(again, bytes.size() - 1, "lift it"); }),
              "more than " + std::to_string(bytes.size() - 1) + " bytes; lift it");
    CloseFile(again);
}

TEST(Session, EditableIsExactlyOneMovableAndNoStaticMesh) {
    ScratchFolder folder;
    const struct {
        int movables, statics;
        bool editable;
    } cases[] = {{1, 0, true}, {0, 0, false}, {2, 0, false}, {1, 1, false}};
    for (const auto& c : cases) {
        WadFixture f = WadFixture::SingleObject(3);
        f.Movables.resize(static_cast<std::size_t>(c.movables), f.Movables.front());
        f.StaticMeshes.resize(static_cast<std::size_t>(c.statics));
        WriteFileBytes(folder / "x.wad", f.Bytes());
        const WadSession session(folder / "x.wad");
        EXPECT_EQ(session.Editable(), c.editable) << c.movables << " movables, " << c.statics << " static meshes";
        EXPECT_EQ(session.InputBytes(), f.Bytes().size());
    }
}

// A file of 4 KB that asks for 92 million lines: every step that would make
// them is refused before it starts, named by the file and the step, with
// the caller's way on; lifted limits let the step go on.
TEST(Session, TheBudgetRefusesNamedByFileAndStep) {
    ScratchFolder folder;
    const std::string path = folder / "listed.wad";
    WriteFileBytes(path, KeyframesListedOverAndOver().Bytes());
    WadSession session(path, WorkLimits{false, "do this", 0});

    const std::string outline = ErrorOf([&] { session.BuildOutline(false); });
    EXPECT_THAT(outline, StartsWith(path + ": cannot outline: the outline of "));
    EXPECT_THAT(outline, HasSubstr(", more than the budget of 64 MiB for a file of "));
    EXPECT_THAT(outline, EndsWith("; do this"));
    EXPECT_EQ(session.Outline().Count(), 0u);
    EXPECT_THAT(ErrorOf([&] { session.RequireDumpWithinBudget(false); }), StartsWith(path + ": cannot dump: the dump of "));
    // The quick-load outline lists no keyframe and fits.
    EXPECT_EQ(ErrorOf([&] { session.RequireOutlineWithinBudget(true); }), "");

    const auto outlineFindings = [&] {
        const std::vector<WadFinding> findings = session.Check();
        return std::count_if(findings.begin(), findings.end(),
                             [](const WadFinding& f) { return f.Field == "OutlineMemory" && f.BlocksOutline; });
    };
    EXPECT_EQ(outlineFindings(), 1);

    session.SetLimits(WorkLimits{true, "", 0});
    EXPECT_EQ(ErrorOf([&] { session.RequireOutlineWithinBudget(false); }), "");
    EXPECT_EQ(ErrorOf([&] { session.RequireDumpWithinBudget(false); }), "");
    EXPECT_EQ(outlineFindings(), 0);
}

// The check hands out the full outline's measure it made, and the budget
// check of that outline takes it instead of measuring again: the refusal
// counts the lines of the measure given.
TEST(Session, TheChecksMeasureServesTheOutlinesBudget) {
    ScratchFolder folder;
    const std::string listed = folder / "listed.wad", small = folder / "small.wad";
    WriteFileBytes(listed, KeyframesListedOverAndOver().Bytes());
    WriteFileBytes(small, WadFixture::SingleObject(3).Bytes());
    const WadSession big(listed);
    std::optional<OutlineNeed> measured;
    big.Check(&measured);
    ASSERT_TRUE(measured.has_value());
    EXPECT_EQ(measured->Lines, MeasureOutline(big.Wad(), false).Lines);

    const WadSession session(small);
    EXPECT_EQ(ErrorOf([&] { session.RequireOutlineWithinBudget(false); }), "");
    EXPECT_THAT(ErrorOf([&] { session.RequireOutlineWithinBudget(false, OutlineRepairs::Apply, &*measured); }),
                StartsWith(small + ": cannot outline: the outline of " + std::to_string(measured->Lines) + " lines"));

    // Lifted limits check no budget, and measure nothing.
    WadSession lifted(listed, WorkLimits{true, "", 0});
    std::optional<OutlineNeed> none;
    lifted.Check(&none);
    EXPECT_FALSE(none.has_value());
}

// The two kinds of damage the outline mends: a FrameEnd below its
// FrameStart (raised to it) and a nesting flag above 3 (made 0). The view
// shows both; the session's record keeps the values as loaded.
TEST(Session, TheRepairedViewLeavesTheRecordAsLoaded) {
    ScratchFolder folder;
    WadFixture f = WadFixture::SingleObject(3);
    f.Animations[0].FrameStart = 5;
    f.Animations[0].FrameEnd = 2;
    f.MeshTree[0] = 9;
    WriteFileBytes(folder / "damaged.wad", f.Bytes());
    const WadSession session(folder / "damaged.wad");

    const std::unique_ptr<RepairedWad> repaired = session.Repaired();
    EXPECT_EQ(repaired->Repairs().size(), 2u);
    const RecordView view = repaired->View();
    EXPECT_EQ(view.Animations[0].FrameEnd, 5);
    EXPECT_EQ(view.MeshTree[0], 0);
    EXPECT_EQ(session.Wad().Animations[0].FrameEnd, 2);
    EXPECT_EQ(session.Wad().MeshTree[0], 9);
    EXPECT_EQ(&view.Wad, &session.Wad());
}

// The record as commands see it knows whether its repairs are made: the
// same repaired values through every step of the window's and the command
// line's life of a record, whether the record or a view holds them.
TEST(Session, TheCommandViewKnowsWhetherTheRepairsAreMade) {
    ScratchFolder folder;
    WadFixture f = WadFixture::SingleObject(3);
    f.Animations[0].FrameStart = 5;
    f.Animations[0].FrameEnd = 2;
    f.MeshTree[0] = 9;
    WriteFileBytes(folder / "damaged.wad", f.Bytes());
    WriteFileBytes(folder / "clean.wad", WadFixture::SingleObject(3).Bytes());

    struct Step {
        const char* Name;
        void (*Do)(WadSession& session);
        bool Made;           // the record holds the repairs
        bool RecordItself;   // the view reads the record's own arrays
    };
    const Step steps[] = {
        {"as loaded", [](WadSession&) {}, false, false},
        {"after a quick-load outline", [](WadSession& s) { s.BuildOutline(true); }, false, false},
        {"after an outline without repairs", [](WadSession& s) { s.BuildOutline(false, OutlineRepairs::Omit); }, false, false},
        {"after the full outline", [](WadSession& s) { s.BuildOutline(false); }, true, true},
        {"after another full outline", [](WadSession& s) { s.BuildOutline(false); }, true, true},
    };
    WadSession session(folder / "damaged.wad");
    for (const Step& step : steps) {
        SCOPED_TRACE(step.Name);
        step.Do(session);
        EXPECT_EQ(session.RepairsMade(), step.Made);
        EXPECT_EQ(session.PendingRepairs().size(), step.Made ? 0u : 2u);
        const RecordView view = session.CommandView();
        EXPECT_EQ(view.Animations[0].FrameEnd, 5);
        EXPECT_EQ(view.MeshTree[0], 0);
        EXPECT_EQ(view.Animations.data() == session.Wad().Animations.data(), step.RecordItself);
        const TWad& record = session.CommandRecord();
        EXPECT_EQ(record.Animations[0].FrameEnd, 5);
        EXPECT_EQ(record.MeshTree[0], 0);
        EXPECT_EQ(&record == &session.Wad(), step.RecordItself);
    }

    // A record put in place as loaded has its repairs pending again.
    session.Open(folder / "damaged.wad");
    EXPECT_FALSE(session.RepairsMade());
    EXPECT_EQ(session.CommandView().Animations[0].FrameEnd, 5);
    EXPECT_EQ(session.Wad().Animations[0].FrameEnd, 2);

    // Nothing to repair: the record itself, no copy.
    const WadSession clean(folder / "clean.wad");
    EXPECT_EQ(&clean.CommandRecord(), &clean.Wad());
    EXPECT_TRUE(clean.PendingRepairs().empty());
}

// A full outline that stops has made the repairs before the stop, and the
// session says which: the record holds them, the window marks them, and the
// record as commands see it is the same before and after the build, the
// record itself once every repair is in it. An animation without a
// keyframe count ends the repairs where it ends the outline, so that stop
// leaves none pending; a stop for want of room before the keyframe section
// leaves that section's repair pending.
TEST(Session, AStoppedFullOutlineHoldsTheRepairsMadeBeforeTheStop) {
    ScratchFolder folder;
    const std::string path = folder / "stops.wad";
    WriteFileBytes(path, StoppedOutlineFixture().Bytes());
    // Where the keyframe section starts: the lines before its header.
    const std::size_t beforeFrames = [&] {
        WadSession outlined(path);
        EXPECT_ANY_THROW(outlined.BuildCheckedOutline(false, OutlineRepairs::Omit, nullptr, nullptr));
        const OutlineStore& store = outlined.Outline();
        for (OutlineStore::NodeIndex n = 0; n < store.Count(); ++n)
            if (store.Text(n).starts_with("# Frames: ")) return std::size_t(n);
        ADD_FAILURE() << "no keyframe section";
        return std::size_t(0);
    }();
    const struct {
        const char* name;
        std::size_t nodeLimit;
        std::size_t made;     // of the two repairs, in the order made
        std::uint16_t recordFrameEnd; // animation 0's in the record after the stop
    } cases[] = {
        {"at the animation without a keyframe count", OutlineStore::kDefaultNodeLimit, 2, 0},
        {"for want of room before the keyframes", beforeFrames, 1, 65535},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TWad wad;
        InitWad(wad);
        OutlineStore store;
        store.SetNodeLimit(c.nodeLimit);
        std::optional<WadSession> held(std::in_place, wad, store);
        WadSession& session = *held;
        session.Open(path);
        const std::vector<WadRepair> listed = session.PendingRepairs();
        ASSERT_EQ(listed.size(), 2u);
        EXPECT_EQ(listed[0].Kind, WadRepairKind::MeshTreeFlag);
        EXPECT_EQ(listed[1].Kind, WadRepairKind::FrameEndMissing);
        EXPECT_EQ(session.CommandView().Animations[0].FrameEnd, 0);

        EXPECT_THROW(session.BuildCheckedOutline(false, OutlineRepairs::Apply, nullptr, nullptr), PellomarError);
        EXPECT_EQ(session.Counters().RepairsWritten, std::int64_t(c.made));
        EXPECT_EQ(wad.MeshTree[0], 0);
        EXPECT_EQ(wad.Animations[0].FrameEnd, c.recordFrameEnd);
        ASSERT_EQ(session.RepairsInRecord().size(), c.made);
        for (std::size_t r = 0; r < c.made; ++r) EXPECT_EQ(session.RepairsInRecord()[r].Kind, listed[r].Kind);
        EXPECT_EQ(session.RepairsMade(), c.made == listed.size());
        EXPECT_EQ(session.PendingRepairs().size(), listed.size() - c.made);
        // Every repair once, not a second outline's (FrameEnd 4).
        const RecordView view = session.CommandView();
        EXPECT_EQ(view.Animations[0].FrameEnd, 0);
        EXPECT_EQ(view.MeshTree[0], 0);
        EXPECT_EQ(view.Animations.data() == wad.Animations.data(), session.RepairsMade());
        EXPECT_EQ(session.CommandRecord().Animations[0].FrameEnd, 0);
        // A record put in place anew tells no repair apart.
        session.Open(path);
        EXPECT_TRUE(session.RepairsInRecord().empty());
        EXPECT_FALSE(session.RepairsMade());
        held.reset();
        FreeWad(wad);
    }
}

TEST(Session, AFileThatCannotBeReadIsNamedOnce) {
    ScratchFolder folder;
    WriteFileBytes(folder / "short.wad", {1, 0, 0});
    EXPECT_EQ(ErrorOf([&] { WadSession(folder / "short.wad"); }),
              folder / "short.wad" + ": cannot open: file ends inside Version: needs 4 bytes at offset 0, 3 remain");
    EXPECT_EQ(ErrorOf([&] { WadSession(folder / "missing.wad"); }),
              folder / "missing.wad" + ": cannot open: No such file or directory");
}

// The window's session works over its record and store: an open replaces
// the record only once the new file has loaded, and the outline is built
// into the caller's store, its failures named by the file now open.
TEST(Session, OverTheCallersRecordAFailedOpenKeepsTheRecordShown) {
    ScratchFolder folder;
    const WadFixture two = [] {
        WadFixture f = WadFixture::SingleObject(3);
        f.Movables.resize(2, f.Movables.front());
        return f;
    }();
    WriteFileBytes(folder / "one.wad", WadFixture::SingleObject(3).Bytes());
    WriteFileBytes(folder / "two.wad", two.Bytes());
    WriteFileBytes(folder / "short.wad", {1, 0, 0});
    WriteFileBytes(folder / "listed.wad", KeyframesListedOverAndOver().Bytes());

    TWad wad;
    InitWad(wad);
    OutlineStore store;
    {
        WadSession session(wad, store);
        EXPECT_FALSE(session.Editable());
        session.Open(folder / "one.wad");
        EXPECT_TRUE(wad.Loaded && session.Editable());
        EXPECT_EQ(session.Name(), folder / "one.wad");
        EXPECT_EQ(session.InputBytes(), WadFixture::SingleObject(3).Bytes().size());
        session.BuildOutline(true);
        EXPECT_GT(store.Count(), 0u);
        EXPECT_EQ(session.Outline().Count(), store.Count());

        EXPECT_EQ(ErrorOf([&] { session.Open(folder / "short.wad"); }),
                  folder / "short.wad" + ": cannot open: file ends inside Version: needs 4 bytes at offset 0, 3 remain");
        EXPECT_TRUE(wad.Loaded && session.Editable());
        EXPECT_EQ(session.Name(), folder / "one.wad");

        session.Open(folder / "two.wad");
        EXPECT_EQ(wad.MovableCount, 2);
        EXPECT_FALSE(session.Editable());
        EXPECT_EQ(session.InputBytes(), two.Bytes().size());

        store.Clear();
        session.Open(folder / "listed.wad");
        EXPECT_THAT(ErrorOf([&] { session.RequireOutlineWithinBudget(false); }),
                    StartsWith(folder / "listed.wad" + ": cannot outline: the outline of "));
    }
    // The caller's record outlives the session.
    EXPECT_TRUE(wad.Loaded);
    EXPECT_EQ(wad.Animations.size(), 100u);
    FreeWad(wad);
}

} // namespace
