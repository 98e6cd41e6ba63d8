// The outline build of the window: the core builder over the window's record
// and the outline view's store, refused first when over the budget unless the
// user wants it anyway, with the inspector's marks made once it is done.
#include "window/Pellomar_Main.h"

#include "commands/WindowCommands.h"
#include "inspector/Inspector.h"
#include "platform/PlatformServices.h"
#include "session/WadSession.h"
#include "tree/OutlineModel.h"
#include "tree/OutlineSelection.h"
#include "tree/OutlineView.h"
#include "wad/PellomarError.h"

#include <QToolButton>
#include <QTreeView>

#include <vector>

std::int32_t TPellomarMain::FocusNodeIndex() const { return Session_->Counters().FocusNodeIndex; }
std::int32_t TPellomarMain::FixCount() const { return Session_->Counters().FixCount; }
std::int32_t TPellomarMain::PumpCounter() const { return Session_->Counters().PumpCounter; }
bool TPellomarMain::WadEditable() const { return Session_->Editable() && Session_->OutlineWhole(); }

std::uint64_t TPellomarMain::LoadedFileBytes() const { return Session_->InputBytes(); }

// The budget of the command line: an outline far out of proportion to the
// file is offered in an error box first, with "Open anyway" to go on.
bool TPellomarMain::OutlineWithinBudgetOrWanted(bool quickLoad, const OutlineNeed* measured) {
    try {
        Session_->RequireOutlineWithinBudget(quickLoad, OutlineRepairs::Apply, measured);
        return true;
    } catch (const PellomarError& error) {
        return Platform_.AskOpenAnyway(this, QString::fromLocal8Bit(error.what()));
    }
}

void TPellomarMain::BuildOutline() { BuildOutline(QuickLoadSB->isChecked()); }

void TPellomarMain::BuildOutline(bool quickLoad) { BuildMeasuredOutline(quickLoad, std::nullopt); }

void TPellomarMain::BuildMeasuredOutline(bool quickLoad, const std::optional<OutlineNeed>& fullOutline) {
    // The check measured the full outline of the record as it is now.
    if (!OutlineWithinBudgetOrWanted(quickLoad, !quickLoad && fullOutline ? &*fullOutline : nullptr)) {
        // Nothing is built: an empty outline, and a record that is neither saved, dumped nor rebuilt.
        Outline_->Clear();
        Session_->ForgoOutline();
        ReportDone(QStringLiteral("Outline not built: over the budget"));
        return;
    }
    QuickLoadShown_ = quickLoad;
    ShownFormReason_ = quickLoad ? (QuickLoadReason_.isEmpty() ? QStringLiteral("Quick Wad Load is on") : QuickLoadReason_)
                                 : QString();
    // The quick-load form repairs nothing; a full outline makes the repairs
    // still pending (up to where it stops), and the session says which.
    const std::size_t repairedBefore = Session_->RepairsInRecord().size();
    const auto noteRepairs = [&] {
        if (Session_->RepairsInRecord().size() > repairedBefore)
            RecordDiffers_ = true; // the title shows it once the build is over
        Inspector_->MarkRepairedLines();
    };
    // What was built so far stays, unselected, as the builder left it.
    Outline_->Fill(
        [&] {
            Session_->BuildCheckedOutline(quickLoad, OutlineRepairs::Apply, &Outline_->Platform(),
                                          &Outline_->Extent());
        },
        [&] {
            noteRepairs();
            ShowTitle();
        });
    noteRepairs();
    Outline_->ShowFocusNode(FocusNodeIndex());
    // `*` exactly when Save would write other bytes than the file's.
    if (RecordDiffers_ && WadEditable() && !ShownFile_.isEmpty())
        RecordDiffers_ = SaveWouldChangeFile();
    ShowTitle();
}

void TPellomarMain::FullOutlineCommand() {
    if (Busy_)
        return;
    if (!Wad.Loaded) {
        Commands_->ReportUnavailable(QStringLiteral("Full Outline"));
        return;
    }
    // The selected line, by its rows from the root and its text: where the
    // full outline has the same line (a header, a movable, a static mesh),
    // it stays selected.
    std::vector<int> rows;
    QString text;
    if (const QModelIndex current = Outline_->Current(); current.isValid()) {
        text = current.data().toString();
        for (QModelIndex up = current; up.isValid(); up = up.parent())
            rows.insert(rows.begin(), up.row());
    }
    BeginBusy(BusyKind::FullOutline);
    const bool built = Attempt([&] { BuildOutline(false); },
                               [&] {
                                   // As after an open: the lines built so far stay, and a
                                   // record whose outline failed is neither saved nor rebuilt.
                                   Session_->ForgoOutline();
                                   EndBusy();
                               });
    if (built)
        EndBusy();
    if (!built || rows.empty())
        return;
    QModelIndex same;
    for (const int row : rows)
        same = Outline_->Model().index(row, 0, same);
    if (same.isValid() && same.data().toString() == text)
        RevealAndSelect(*TreeView, Outline_->Model(), OutlineModel::NodeOf(same));
}

void TPellomarMain::PumpMessages() {
    ::PumpMessages(Session_->Counters(), Outline_->Platform());
}

void TPellomarMain::CountQuickFix() {
    ::CountQuickFix(Session_->Counters(), Outline_->Platform());
}
