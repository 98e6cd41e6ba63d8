// tut1's full outline in the window (View > Full Outline: the build, the
// view attached, the focus node opened and selected, the layout and the
// first paint) against the command line's dump of the same file (the
// program run as a user runs it, writing its 233,318 lines to a file).
// Skipped when tut1.wad is absent.
#include "platform/PlatformServices.h"
#include "support/SharedWads.h"
#include "window/Pellomar_Main.h"
#include "inspector/Inspector.h"
#include "tree/OutlineView.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTreeView>

namespace {

class QuietDesktop final : public PlatformServices {
public:
    std::optional<QString> RunFileDialog(WadFileDialog&) override { return std::nullopt; }
    void ShowError(QWidget*, const QString&) override {}
    void Beep() override {}
};

QString Tut1() { return QString::fromStdString(Tut1WadPath()); }

void BM_Tut1FullOutlineInWindow(benchmark::State& state) {
    if (!QFile::exists(Tut1())) {
        state.SkipWithError("tut1.wad not found");
        return;
    }
    QuietDesktop desktop;
    TPellomarMain window(desktop, {Tut1()});
    window.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        window.FullOutlineCommand();
        window.TreeView->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    state.counters["lines"] = double(window.Outline().Store().Count());
}

void BM_Tut1DumpByTheCommandLine(benchmark::State& state) {
    if (!QFile::exists(Tut1())) {
        state.SkipWithError("tut1.wad not found");
        return;
    }
    const QString out = QDir::temp().filePath(QStringLiteral("pellomar-bench-tut1-dump.txt"));
    for (auto _ : state) {
        QProcess cli;
        cli.start(QStringLiteral(PELLOMAR_CLI), {QStringLiteral("dump"), Tut1(), QStringLiteral("-o"), out});
        if (!cli.waitForFinished(60'000) || cli.exitCode() != 0)
            state.SkipWithError("pellomar-cli dump failed");
    }
    QFile::remove(out);
}

} // namespace

BENCHMARK(BM_Tut1FullOutlineInWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Tut1DumpByTheCommandLine)->Unit(benchmark::kMillisecond)->UseRealTime();
