/*
 * Passes what the commands ask straight on to the window and keeps only a reference to it, so
 * answers reflect the window's present state. Most members forward to a single window member;
 * those that follow a save or a rebuild run several steps in order. CreateComponents makes it
 * after the dialogs, session, outline and watch it dereferences, and before the WindowCommands
 * built on it.
 */
#pragma once
// What the window's commands see of it (CommandHost), answered by the
// window's own members; only the window's sources include it.
#include "window/Pellomar_Main.h"

#include "commands/CommandHost.h"
#include "preview/PreviewWindow.h"
#include "window/ShownFileWatch.h"

#include <QToolButton>

#include <optional>

class TPellomarMain::CommandSide final : public CommandHost {
public:
    explicit CommandSide(TPellomarMain& window) : W_(window) {}

    QMainWindow& Window() override { return W_; }
    PlatformServices& Platform() override { return W_.Platform_; }
    WadFileDialog& OpenFileDialog() override { return *W_.OpenDialog; }
    WadFileDialog& SaveFileDialog() override { return *W_.SaveDialog; }
    QToolButton& QuickLoadButton() override { return *W_.QuickLoadSB; }
    OutlineView& OutlineShown() override { return *W_.Outline_; }
    ::Inspector& InspectorShown() override { return *W_.Inspector_; }
    WadSession& RecordSession() override { return *W_.Session_; }
    bool RecordEditable() const override { return W_.WadEditable(); }
    // Counts edits alone; repairs or a rebuild not saved yet show only in the window's Unsaved().
    bool EditsUnsaved() const override { return W_.EditsUnsaved(); }
    const QString& FileShown() const override { return W_.ShownFile_; }
    bool FileShownChangedOnDisk() const override { return W_.Watch_->ChangedOnDisk(); }
    // The form of the outline on view; the button may already be set otherwise for the next open.
    bool QuickLoadFormShown() const override { return W_.QuickLoadShown_; }
    bool IsBusy() const override { return W_.Busy_; }
    bool KeepsSettings() const override { return W_.KeepSettings_; }
    void AskAndOpen() override { W_.LoadDialog(); }
    void Open(const QString& path) override { W_.OpenWad(path); }
    void ForgetFixCount() override { W_.Session_->Counters().FixCount = 0; }
    // SetShownFile clears the differs flag and tracks the new path, but draws the title before
    // EditsSaved has run, so ShowTitle is called again for the mark.
    void RecordSaved(const QString& path) override {
        W_.InFileT->setText(path);
        W_.SetShownFile(path);
        W_.Session_->EditsSaved();
        W_.ShowTitle();
        // The file now holds the record: what the panel and the marks say is about it.
        W_.InspectRecord();
    }
    // The check fills fullOutline, which the outline build then takes; the button's state picks
    // the form built.
    void RecordRebuilt() override {
        // The re-packed record has its values in other places: its edits can no longer be undone.
        W_.Session_->ForgetEdits();
        W_.ShowUndoItems();
        W_.RecordChanged();
        std::optional<OutlineNeed> fullOutline;
        W_.InspectRecord(&fullOutline);
        W_.BuildMeasuredOutline(W_.QuickLoadSB->isChecked(), fullOutline);
    }
    void BuildFullOutline() override { W_.FullOutlineCommand(); }
    void OpenPreview() override { W_.PreviewCommand(); }
    void PlayInPreview(std::int64_t a) override {
        W_.PreviewCommand();
        W_.Preview->ShowAnimation(std::int32_t(a));
        W_.Preview->SetPlaying(true);
    }
    void StartBusy(BusyKind kind) override { W_.BeginBusy(kind); }
    void StopBusy() override { W_.EndBusy(); }
    void Status(StatusCode code) override { W_.ShowStatus(code); }
    void Report(const QString& text) override { W_.ReportDone(text); }
    void ShowError(const QString& text) override { W_.ReportError(text); }

private:
    // Not owned: the window holds this object through CommandSide_.
    TPellomarMain& W_;
};
