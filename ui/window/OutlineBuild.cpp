// The outline build of the window: the core builder over the window's record
// and store, with the window supplying the message pump, the beep and the
// status text, and the view attached once the build is done.
#include "window/Pellomar_Main.h"

#include "platform/FileDialogs.h"
#include "tree/OutlineModel.h"
#include "window/Attempt.h"

#include "window/PanelStatusBar.h"
#include "platform/PlatformServices.h"
#include "window/WadFileName.h"
#include "wad/PellomarError.h"
#include "session/WorkLimits.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

// What the outline build asks of the desktop, supplied by this window.
class TPellomarMain::Platform final : public OutlinePlatform {
public:
    explicit Platform(TPellomarMain& window) : Window_(window) {}
    void ProcessMessages() override { QCoreApplication::processEvents(); }
    void Beep() override { Window_.Platform_.Beep(); }
    void SetFixText(const std::string& text) override {
        Window_.StatusBar->SetPanelText(1, QString::fromStdString(text));
    }

private:
    TPellomarMain& Window_;
};

OutlineCounters TPellomarMain::Counters() const { return OutlineCounters{FocusNodeIndex, FixCount, PumpCounter}; }

void TPellomarMain::KeepCounters(const OutlineCounters& counters) {
    FocusNodeIndex = counters.FocusNodeIndex;
    FixCount = counters.FixCount;
    PumpCounter = counters.PumpCounter;
}

// The budget of the command line: an outline far out of proportion to the
// file is offered in an error box first, with "Open anyway" to go on.
std::uint64_t TPellomarMain::LoadedFileBytes() const { return InputBytes_; }

bool TPellomarMain::OutlineWithinBudgetOrWanted(bool quickLoad) {
    try {
        InFileStep(CorePath(OpenDialog->FileName()), FileStep::Outline, [&] {
            RequireOutlineWithinLimits(WorkLimits{}, Wad, quickLoad, OutlineRepairs::Apply, InputBytes_);
        });
        return true;
    } catch (const PellomarError& error) {
        return Platform_.AskOpenAnyway(this, QString::fromLocal8Bit(error.what()));
    }
}

void TPellomarMain::BuildOutline() { BuildOutline(QuickLoadSB->isChecked()); }

void TPellomarMain::BuildOutline(bool quickLoad) {
    if (!OutlineWithinBudgetOrWanted(quickLoad)) {
        // Nothing is built: an empty outline, and a record that is neither saved, dumped nor rebuilt.
        ClearOutline();
        WadEditable = false;
        ReportDone(QStringLiteral("Outline not built: over the budget"));
        return;
    }
    // The view must not read the store while the builder appends to it.
    Model_->Detach();
    QuickLoadShown_ = quickLoad;
    // The quick-load form repairs nothing; the first full outline of the
    // record makes them all (up to where it stops, as the list says).
    if (!quickLoad && !RepairsMade_) {
        RepairsMade_ = true;
        if (!Repairs_.empty())
            RecordDiffers_ = true; // the title shows it once the build is over
    }
    OutlineCounters counters = Counters();
    Platform platform(*this);
    // What was built so far stays, unselected, as the builder left it, and
    // the message panel says where it stopped.
    const auto showStopped = [&] {
        KeepCounters(counters);
        Model_->Attach();
        FitColumnToLines();
        MarkRepairedLines();
        ShowTitle();
        ReportDone(QStringLiteral("Outline stopped after %1 lines").arg(Store_.Count()));
    };
    try {
        InFileStep(CorePath(OpenDialog->FileName()), FileStep::Outline,
                   [&] { ::BuildOutline(Wad, quickLoad, Store_, counters, platform, &Extent_); });
    } catch (...) {
        showStopped();
        throw;
    }
    KeepCounters(counters);
    Model_->Attach();
    FitColumnToLines();
    MarkRepairedLines();
    ShowFocusNode();
    ShowTitle();
}

void TPellomarMain::FullOutlineCommand() {
    if (Busy_)
        return;
    if (!Wad.Loaded) {
        ReportUnavailable(QStringLiteral("Full Outline"));
        return;
    }
    BeginBusy(BusyKind::FullOutline);
    const bool built = Attempt([&] { BuildOutline(false); },
                               [&] {
                                   // As after an open: the lines built so far stay, and a
                                   // record whose outline failed is neither saved nor rebuilt.
                                   WadEditable = false;
                                   EndBusy();
                               });
    if (built)
        EndBusy();
}

void TPellomarMain::FitColumnToLines() {
    // A fixed-pitch font: every character is as wide as any other. The slack
    // covers the picture, its gap and the row's margins.
    const QFontMetrics metrics(TreeView->font());
    const std::size_t slack = 16 + 3 * static_cast<std::size_t>(metrics.horizontalAdvance(QLatin1Char('M')));
    const std::size_t wanted = static_cast<std::size_t>(TreeView->indentation()) * (Extent_.Depth + 1) +
                               static_cast<std::size_t>(metrics.horizontalAdvance(QLatin1Char('M'))) *
                                   Extent_.TextLength + slack;
    const int width = static_cast<int>(std::min<std::size_t>(wanted, 1'000'000));
    TreeView->header()->resizeSection(0, std::max(width, TreeView->viewport()->width()));
}

void TPellomarMain::ShowFocusNode() {
    const QModelIndex focus = Model_->IndexOf(Store_.NodeAt(FocusNodeIndex));
    if (FocusNodeIndex != 0)
        ExpandBelow(focus, false); // everything below, unless that is too much to show
    else
        TreeView->expand(focus);
    TreeView->setCurrentIndex(focus);
    TreeView->scrollTo(focus);
}

void TPellomarMain::PumpMessages() {
    OutlineCounters counters = Counters();
    Platform platform(*this);
    ::PumpMessages(counters, platform);
    KeepCounters(counters);
}

void TPellomarMain::CountQuickFix() {
    OutlineCounters counters = Counters();
    Platform platform(*this);
    ::CountQuickFix(counters, platform);
    KeepCounters(counters);
}
