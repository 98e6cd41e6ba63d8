// Opening a WAD whose full outline has two million nodes: OpenWad in the
// window (load, build, attach the view, open and select the focus node, and
// the view's first layout and paint) against the outline build alone over
// the same loaded record. Memory: the heap growth of an open in a fresh
// window beside the store's own MemoryBytes() and the record's arrays.
#include "platform/FileDialogs.h"
#include "tree/OutlineModel.h"
#include "window/Pellomar_Main.h"
#include "inspector/Inspector.h"
#include "tree/OutlineView.h"
#include "platform/PlatformServices.h"
#include "outline/OutlineSearch.h"
#include "support/WadFixture.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTreeView>

#include <malloc.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr std::size_t kTargetNodes = 2'000'000;

// Answers nothing and makes no sound: nothing here opens a dialog.
class SilentDesktop final : public PlatformServices {
public:
    std::optional<QString> RunFileDialog(WadFileDialog&) override { return std::nullopt; }
    void ShowError(QWidget*, const QString& text) override {
        std::fprintf(stderr, "error: %s\n", qPrintable(text));
    }
    void Beep() override {}
};

// One movable of twelve meshes and `animations` animations of four keyframes.
WadFixture LargeWad(int animations) {
    WadFixture f = WadFixture::SingleObject(12);
    const std::vector<std::uint16_t> keyframe(f.Frames.begin(), f.Frames.end());
    const std::uint8_t frameSize = f.Animations[0].FrameSize;
    f.Animations.clear();
    f.Frames.clear();
    for (int a = 0; a < animations; ++a) {
        const auto offset = static_cast<std::int32_t>(f.Frames.size() * 2);
        f.Animations.push_back(Anim().Offset(offset).Rate(1).Size(frameSize).Frames(0, 3).State(std::uint16_t(a % 50)));
        for (int k = 0; k < 4; ++k)
            f.Frames.insert(f.Frames.end(), keyframe.begin(), keyframe.end());
    }
    return f;
}

std::size_t FullOutlineNodes(const WadFixture& f) {
    TWad wad = f.Wad();
    OutlineStore store;
    OutlineCounters counters;
    OutlinePlatform headless;
    BuildOutline(wad, false, store, counters, headless);
    return store.Count();
}

// The WAD file, written once: the smallest of the shape above with at least
// two million outline nodes.
const QString& LargeWadPath() {
    static const QString path = [] {
        const std::size_t one = FullOutlineNodes(LargeWad(1));
        const std::size_t perAnimation = FullOutlineNodes(LargeWad(2)) - one;
        const int animations = static_cast<int>(1 + (kTargetNodes - one + perAnimation - 1) / perAnimation);
        const std::vector<std::uint8_t> bytes = LargeWad(animations).Bytes();
        const QString file = QDir::temp().filePath(QStringLiteral("pellomar-bench-ui-large.wad"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) != qint64(bytes.size()))
            qFatal("cannot write %s", qPrintable(file));
        return file;
    }();
    return path;
}

// Small blocks plus the large ones malloc maps on their own.
std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

std::size_t RecordBytes(const TWad& wad) {
    return wad.Textures.capacity() * sizeof(TWadTexture) + std::size_t(wad.TextureSize) +
           wad.MeshPointers.capacity() * 4 + wad.MeshData.capacity() + wad.Animations.capacity() * sizeof(TWadAnimation) +
           wad.StateChanges.capacity() * sizeof(TWadStateChange) + wad.Dispatches.capacity() * sizeof(TWadDispatch) +
           wad.Commands.capacity() * 2 + wad.MeshTree.capacity() * 4 + wad.Frames.capacity() * 2 +
           wad.Movables.capacity() * sizeof(TWadMovable) + wad.StaticMeshes.capacity() * sizeof(TWadStaticMesh);
}

void BM_OutlineBuildAlone(benchmark::State& state) {
    TWad wad;
    LoadWad(wad, LargeWadPath().toStdString());
    OutlineStore store;
    OutlineCounters counters;
    OutlinePlatform headless;
    for (auto _ : state) {
        BuildOutline(wad, false, store, counters, headless);
        benchmark::DoNotOptimize(store.Count());
    }
    state.counters["nodes"] = double(store.Count());
}

void BM_OpenWadInWindow(benchmark::State& state) {
    SilentDesktop desktop;
    TPellomarMain window(desktop, {});
    window.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        window.OpenWad(LargeWadPath());
        // The tree shown: its layout and first paint with the focus selected.
        window.TreeView->viewport()->repaint();
        QCoreApplication::processEvents();
        if (!window.TreeView->currentIndex().isValid())
            state.SkipWithError("no focus node selected");
    }
    state.counters["nodes"] = double(window.Outline().Store().Count());
}

// Opening tut1.wad, a WAD of many objects shown in quick-load form: the
// load, the check and the budget of the problems panel, and the tree. The
// budget plans the rebuild's size on the repaired view, without copying the
// record or rebuilding it.
void BM_OpenTut1InWindow(benchmark::State& state) {
    const QString path = QString::fromStdString(std::string(PELLOMAR_SHARED_WADS) + "/tut1.wad");
    if (!QFile::exists(path)) {
        state.SkipWithError("tut1.wad not found beside the project");
        return;
    }
    SilentDesktop desktop;
    TPellomarMain window(desktop, {});
    window.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        window.OpenWad(path);
        window.TreeView->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    state.counters["nodes"] = double(window.Outline().Store().Count());
}

// One open in a fresh window; the heap it keeps, beside what the store and
// the record account for themselves.
void BM_OpenWadMemory(benchmark::State& state) {
    std::size_t grown = 0, store = 0, record = 0;
    for (auto _ : state) {
        SilentDesktop desktop;
        auto window = std::make_unique<TPellomarMain>(desktop, QStringList{});
        window->show();
        QCoreApplication::processEvents();
        malloc_trim(0);
        const std::size_t before = HeapInUse();
        window->OpenWad(LargeWadPath());
        window->TreeView->viewport()->repaint();
        QCoreApplication::processEvents();
        grown = HeapInUse() - before;
        store = window->Outline().Store().MemoryBytes();
        record = RecordBytes(window->Wad);
    }
    state.counters["heap_growth_MB"] = double(grown) / 1e6;
    state.counters["store_MB"] = double(store) / 1e6;
    state.counters["record_MB"] = double(record) / 1e6;
    // What the window keeps beyond the store and the record, per store byte.
    state.counters["rest_per_store"] = (double(grown) - double(store) - double(record)) / double(store);
}

// Searching the same outline as the find bar does, over the store: the first
// match of a text that first appears in the movable's lines at the very end,
// and a text that no line holds, so every line is read. Compare with the build.
void SearchOutline(benchmark::State& state, const char* needle) {
    TWad wad;
    LoadWad(wad, LargeWadPath().toStdString());
    OutlineStore store;
    OutlineCounters counters;
    OutlinePlatform headless;
    BuildOutline(wad, false, store, counters, headless);
    OutlineSearch search(store);
    for (auto _ : state) {
        search.Start(needle);
        // The find bar scans in slices until it reaches a match.
        while (search.Matches().empty() && !search.Scan(OutlineSearch::kSliceLines)) {
        }
        benchmark::DoNotOptimize(search.Matches().size());
    }
    state.counters["nodes"] = double(store.Count());
    state.counters["lines_read"] = double(search.Matches().empty() ? store.Count() : search.Matches().front() + 1);
}
void BM_SearchFirstMatch(benchmark::State& state) { SearchOutline(state, "objectid: "); }
void BM_SearchMiss(benchmark::State& state) { SearchOutline(state, "no line says this"); }

// "*" on "# Frames" of the same outline: the bounded expand-all and the
// view's layout and paint of what it opened.
void BM_ExpandAllBelowFrames(benchmark::State& state) {
    SilentDesktop desktop;
    TPellomarMain window(desktop, {});
    window.show();
    window.OpenWad(LargeWadPath());
    QCoreApplication::processEvents();
    QModelIndex frames;
    for (int row = 0; row < window.Outline().Model().rowCount(window.Outline().Model().index(0, 0)); ++row) {
        const QModelIndex line = window.Outline().Model().index(row, 0, window.Outline().Model().index(0, 0));
        if (line.data().toString().startsWith(QStringLiteral("# Frames: ")))
            frames = line;
    }
    for (auto _ : state) {
        state.PauseTiming();
        window.TreeView->collapseAll();
        window.TreeView->setCurrentIndex(frames);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        window.Outline().ExpandBelow(frames);
        window.TreeView->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    state.counters["nodes"] = double(window.Outline().Store().Count());
}

} // namespace

BENCHMARK(BM_SearchFirstMatch)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SearchMiss)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ExpandAllBelowFrames)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OutlineBuildAlone)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenWadInWindow)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenTut1InWindow)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_OpenWadMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QFile::remove(LargeWadPath());
    return 0;
}
