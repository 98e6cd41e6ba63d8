// The outline build of the window: the core builder over the window's record
// and store, with the window supplying the message pump, the beep and the
// status text, and the view attached once the build is done.
#include "Pellomar_Main.h"

#include "FileDialogs.h"
#include "OutlineModel.h"

#include "PanelStatusBar.h"
#include "PlatformServices.h"
#include "WadFileName.h"
#include "wad/PellomarError.h"

#include <QCoreApplication>
#include <QToolButton>
#include <QTreeView>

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

void TPellomarMain::BuildOutline() {
    // The view must not read the store while the builder appends to it.
    Model_->Detach();
    OutlineCounters counters = Counters();
    Platform platform(*this);
    try {
        ::BuildOutline(Wad, QuickLoadSB->isChecked(), Store_, counters, platform);
    } catch (const PellomarError& error) {
        // What was built so far stays, unselected, as the builder left it.
        KeepCounters(counters);
        Model_->Attach();
        throw PellomarError(CorePath(OpenDialog->FileName()) + ": cannot outline: " + error.what());
    } catch (...) {
        KeepCounters(counters);
        Model_->Attach();
        throw;
    }
    KeepCounters(counters);
    Model_->Attach();
    ShowFocusNode();
}

void TPellomarMain::ShowFocusNode() {
    const QModelIndex focus = Model_->IndexOf(Store_.NodeAt(FocusNodeIndex));
    if (FocusNodeIndex != 0)
        TreeView->expandRecursively(focus);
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
