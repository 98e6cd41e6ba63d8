// The window's edits of the values its lines show: the editor in place (the
// outline view's), the edit made through the session, and everything that
// follows it at once: the line (or the outline, when its shape changed), the
// check's problems, the preview, the title's mark and Edit > Undo / Redo.
#include "window/Pellomar_Main.h"

#include "commands/WindowCommands.h"
#include "inspector/Inspector.h"
#include "platform/PlatformServices.h"
#include "preview/PreviewPlace.h"
#include "session/EditLines.h"
#include "session/FieldEdit.h"
#include "session/WadSession.h"
#include "tree/OutlineView.h"
#include "wad/PellomarError.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

void TPellomarMain::CreateEditCommands() {
    QMenu* edit = Commands_->EditMenu;
    QAction* first = edit->actions().value(0);
    UndoItem_ = Commands_->AddCommand(edit, QStringLiteral("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { UndoEdit(); });
    RedoItem_ = Commands_->AddCommand(edit, QStringLiteral("&Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                      [this] { RedoEdit(); });
    RedoItem_->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // First in the menu, as the desktop's programs have them.
    for (QAction* item : {UndoItem_, RedoItem_}) {
        edit->removeAction(item);
        edit->insertAction(first, item);
    }
    edit->insertSeparator(first);
    Outline_->SetEditHooks({[this](std::uint32_t node) { return EditStartText(node); },
                            [this](std::uint32_t node, const QString& text) { EditValue(node, text); },
                            [this](const QString& line) {
                                ReportDone(QStringLiteral("Nothing to edit: \"%1\" shows no value of the file").arg(line.trimmed()));
                                Platform_.Beep();
                            }});
    ShowUndoItems();
}

bool TPellomarMain::EditsUnsaved() const { return Session_ && Wad.Loaded && !Session_->EditsAtFileBytes(); }

std::optional<QString> TPellomarMain::EditStartText(std::uint32_t node) const {
    if (Busy_ || !Wad.Loaded)
        return std::nullopt;
    const std::optional<EditPath> path = EditPathOfLine(Outline_->Store(), Wad, node);
    if (!path)
        return std::nullopt;
    try {
        return QString::fromStdString(EditValueText(Wad, *path)).trimmed();
    } catch (const PellomarError&) {
        return std::nullopt;
    }
}

void TPellomarMain::EditValue(std::uint32_t node, const QString& text) {
    if (Busy_ || !Wad.Loaded || !Outline_->Shown())
        return;
    const std::optional<EditPath> path = EditPathOfLine(Outline_->Store(), Wad, node);
    if (!path)
        return;
    FieldEdit edit;
    try {
        edit = Session_->PlanEdit(*path, text.toStdString());
    } catch (const PellomarError& refused) {
        // A refusal says why, where the outcome of every command goes.
        ReportDone(QStringLiteral("Not set: ") + QString::fromLocal8Bit(refused.what()));
        Platform_.Beep();
        return;
    }
    if (edit.Change.Before == edit.Change.After)
        return;
    if (!edit.AlsoChanges.empty() &&
        !Platform_.AskChangeShared(this, QStringLiteral("%1\n\nThe keyframe words it changes are read by %2 as well; "
                                                        "they change with it.\nChange them all?")
                                             .arg(QString::fromStdString(edit.Summary()),
                                                  QString::fromStdString(AnimationList(edit.AlsoChanges))))) {
        ReportDone(QStringLiteral("Not set: ") + QString::fromStdString(EditPathText(edit.Path)));
        return;
    }
    const std::string summary = edit.Summary();
    if (ShowEdit(Session_->ApplyEdit(std::move(edit))))
        ReportDone(QStringLiteral("Set ") + QString::fromStdString(summary));
}

void TPellomarMain::UndoEdit() {
    if (Busy_ || Outline_->IsEditing())
        return;
    const std::optional<EditOutcome> outcome = Session_->Undo();
    if (!outcome) {
        ReportDone(QStringLiteral("Nothing to undo"));
        return;
    }
    const std::string summary = outcome->Edit->Summary();
    if (ShowEdit(*outcome))
        ReportDone(QStringLiteral("Undone: ") + QString::fromStdString(summary));
}

void TPellomarMain::RedoEdit() {
    if (Busy_ || Outline_->IsEditing())
        return;
    const std::optional<EditOutcome> outcome = Session_->Redo();
    if (!outcome) {
        ReportDone(QStringLiteral("Nothing to redo"));
        return;
    }
    const std::string summary = outcome->Edit->Summary();
    if (ShowEdit(*outcome))
        ReportDone(QStringLiteral("Redone: ") + QString::fromStdString(summary));
}

bool TPellomarMain::ShowEdit(const EditOutcome& outcome) {
    bool shown = true;
    if (outcome.OutlineReshaped) {
        // The lines after the edited one may have moved: the outline is
        // built again, the tree opened and scrolled as it was.
        const OutlineView::ViewState state = Outline_->KeepViewState();
        const bool undone = outcome.Undone;
        const auto rebuild = [&] {
            Outline_->Fill([&] { Session_->BuildEditedOutline(QuickLoadShown_, &Outline_->Platform(), &Outline_->Extent()); },
                           [] {});
        };
        BeginBusy(BusyKind::FullOutline);
        try {
            rebuild();
        } catch (const PellomarError& stopped) {
            // A value the outline cannot list is not kept: the window
            // shows the outline, so the edit is taken back.
            shown = false;
            if (undone) Session_->Redo();
            else Session_->Undo();
            try {
                rebuild();
            } catch (const PellomarError&) {
            }
            ReportError(QStringLiteral("Not set: the outline cannot list the value: ") + QString::fromLocal8Bit(stopped.what()));
        }
        Outline_->RestoreViewState(state);
        EndBusy(); // the preview shows the record as it is now
    } else {
        Outline_->LinesChanged(outcome.Relabelled);
        PreviewPlace_->WadChanged();
    }
    // The check runs again on the whole record (a few milliseconds for
    // tut1): the problems list and the marks say what the value breaks.
    InspectRecord();
    Inspector_->MarkRepairedLines();
    ShowTitle();
    ShowUndoItems();
    return shown;
}

void TPellomarMain::ShowUndoItems() {
    if (!UndoItem_ || !Session_)
        return;
    const FieldEdit* undo = Session_->History().ToUndo();
    const FieldEdit* redo = Session_->History().ToRedo();
    // The items name the field and both values: "Undo animation 103 NextAnimation: 103 -> 104".
    UndoItem_->setText(undo ? QStringLiteral("&Undo ") + QString::fromStdString(undo->Summary()) : QStringLiteral("&Undo"));
    RedoItem_->setText(redo ? QStringLiteral("&Redo ") + QString::fromStdString(redo->Summary()) : QStringLiteral("&Redo"));
    UndoItem_->setEnabled(undo != nullptr);
    RedoItem_->setEnabled(redo != nullptr);
}
