// An edit (and its undo) in the window on tut1's full outline, in its parts: the edit with
// its line made again from the layout, the outline built again (what an
// edit that reshapes it costs), and the check of the whole record that
// follows every edit. The check's time beside the line's says whether
// checking the whole record after each edit is cheap enough.
#include "session/EditPath.h"
#include "session/WadSession.h"

#include "support/SharedWads.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Tut1Session {
    std::unique_ptr<TWad> Wad = LoadedTut1IfPresent();
    OutlineStore Store;
    std::unique_ptr<WadSession> Session;
    Tut1Session() {
        if (!Wad) return;
        Session = std::make_unique<WadSession>(*Wad, Store, WorkLimits{true, "", 0});
        Session->BuildOutline(false, OutlineRepairs::Omit);
    }
};

void BM_EditOneLine(benchmark::State& state) {
    Tut1Session t;
    if (!t.Session) return state.SkipWithError("tut1.wad is not there");
    const EditPath path = ParseEditPath("animation 103 NextAnimation");
    // The edit and its undo, so that the history stays one entry long.
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.Session->ApplyEdit(t.Session->PlanEdit(path, "104")));
        benchmark::DoNotOptimize(t.Session->Undo());
    }
}
BENCHMARK(BM_EditOneLine)->Unit(benchmark::kMicrosecond);

void BM_EditReshapingTheOutline(benchmark::State& state) {
    Tut1Session t;
    if (!t.Session) return state.SkipWithError("tut1.wad is not there");
    const EditPath path = ParseEditPath("animation 103 FrameEnd");
    for (auto _ : state) {
        t.Session->ApplyEdit(t.Session->PlanEdit(path, "1651"));
        t.Session->BuildEditedOutline(false);
        t.Session->Undo();
    }
}
BENCHMARK(BM_EditReshapingTheOutline)->Unit(benchmark::kMillisecond);

void BM_CheckAfterAnEdit(benchmark::State& state) {
    Tut1Session t;
    if (!t.Session) return state.SkipWithError("tut1.wad is not there");
    for (auto _ : state) benchmark::DoNotOptimize(t.Session->Check());
}
BENCHMARK(BM_CheckAfterAnEdit)->Unit(benchmark::kMillisecond);

} // namespace
