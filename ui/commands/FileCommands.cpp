// The commands that write the WAD shown or its outline (save, dump, export
// as text) and the rebuild, which changes the record in place.
#include "commands/WindowCommands.h"

#include "commands/CommandHost.h"
#include "session/DumpOperation.h"
#include "session/OutputWriter.h"
#include "session/RebuildOperation.h"
#include "session/WadSession.h"
#include "platform/FileDialogs.h"
#include "platform/PlatformServices.h"
#include "tree/OutlineView.h"
#include "base/WadFileName.h"
#include "outline/OutlineText.h"
#include "wad/AtomicFile.h"
#include "wad/PellomarError.h"
#include "wad/Wad.h"

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>

#include <optional>

// Writes the record as a WAD or its outline as text, and rebuilds the record in place. The writing
// commands settle a name first, ask through MayReplace where a file could be lost, and then write
// inside Attempt. Each successful write is entered in Written_, which lets later commands replace
// that file without asking again. Callers from the menus and keys have already checked that the
// command is enabled, so save, dump and rebuild don't check it themselves.
void WindowCommands::SaveWadAs() { SaveRecord(); }

bool WindowCommands::SaveRecord() {
    WadFileDialog& open = Host_.OpenFileDialog();
    WadFileDialog& save = Host_.SaveFileDialog();
    save.SetFileName(open.FileName());
    Host_.ForgetFixCount();
    Host_.Status(StatusCode::Empty);
    const std::optional<QString> chosen = Host_.Platform().RunFileDialog(save);
    if (!chosen)
        return false;
    save.SetFileName(*chosen);
    const QString name = SaveNameFor(*chosen);
    // The open file is saved over without a question unless another program
    // changed it; any other is kept unless the user says so. A WAD that only
    // its edits make savable is written over, as extract and merge write
    // over it, only when the user says so.
    const bool shown = SameFile(name, open.FileName()) || SameFile(name, Host_.FileShown());
    const bool overEdited = shown && !Host_.RecordEditable() &&
                            !Host_.Platform().AskReplace(
                                &Host_.Window(), QStringLiteral("%1 is the WAD shown.\nReplace it with the edited WAD?")
                                                     .arg(QFileInfo(name).fileName()));
    if (overEdited || (shown ? !MayReplaceShown(name) : !MayReplace(name, FileStep::Save))) {
        ReportDone(QStringLiteral("Not saved: %1 kept as it was").arg(QFileInfo(name).fileName()));
        return false;
    }
    // The label names the saved file only once it is written.
    return Attempt([&] {
        // Through the one writer of every output, as pellomar-cli fix and rebuild save.
        OutputWriter().Write(CorePath(name), FileStep::Save, OutputWriter::Words::Reason,
                             [&](ByteSink& sink) { SaveWad(Host_.RecordSession().Wad(), sink); });
        Written_.Remember(name);
        RememberRecent(name);
        Host_.RecordSaved(name);
        ReportDone(QStringLiteral("Saved ") + QFileInfo(name).fileName());
    });
}

bool WindowCommands::Replaceable(const QString& path, FileStep step) {
    return Attempt([&] { InFileStep(CorePath(path), step, [&] { RequireReplaceable(CorePath(path)); }); });
}

bool WindowCommands::MayReplaceShown(const QString& path) {
    if (!Replaceable(path, FileStep::Save))
        return false;
    if (!Host_.FileShownChangedOnDisk())
        return true;
    const QFileInfo file(path);
    return Host_.Platform().AskReplace(
        &Host_.Window(), QStringLiteral("%1 was changed on disk by another program since it was opened or saved "
                                        "here.\nReplace it with the WAD shown?")
                             .arg(file.fileName()));
}

bool WindowCommands::MayReplace(const QString& path, FileStep step) {
    const QFileInfo file(path);
    if (!file.exists())
        return true;
    if (!Replaceable(path, step))
        return false;
    if (Written_.Wrote(path))
        return true;
    return Host_.Platform().AskReplace(&Host_.Window(),
                                       QStringLiteral("%1 already exists in %2.\nReplace it?")
                                           .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath())));
}

void WindowCommands::DumpCommand() {
    const QString name = DumpNameFor(Host_.OpenFileDialog().FileName());
    if (!MayReplace(name, FileStep::Dump)) {
        ReportDone(QStringLiteral("Not dumped: %1 kept as it was").arg(QFileInfo(name).fileName()));
        return;
    }
    WriteOutline(name);
}

void WindowCommands::WriteOutline(const QString& name) {
    const OutlineStore& store = Host_.OutlineShown().Store();
    Attempt([&] {
        // The outline shown, through the one writer of every output, never over the WAD it shows.
        RefuseDumpOverInput(Host_.RecordSession().Path(), CorePath(name));
        OutputWriter().Write(CorePath(name), FileStep::Dump, OutputWriter::Words::Stage,
                             [&](ByteSink& sink) { SaveOutlineText(store, sink); });
        Written_.Remember(name);
        ReportDone(QStringLiteral("Dumped %1 lines to %2%3")
                       .arg(store.Count())
                       .arg(QFileInfo(name).fileName(),
                            Host_.QuickLoadFormShown() ? QStringLiteral(" (quick-load form)") : QString()));
    });
}

void WindowCommands::ExportOutlineCommand() {
    if (Host_.IsBusy())
        return;
    const bool loaded = Host_.RecordSession().Wad().Loaded;
    const OutlineView& outline = Host_.OutlineShown();
    if (!loaded || outline.Store().Empty() || !outline.Shown()) {
        ReportUnavailable(QStringLiteral("Export Outline as Text"),
                          loaded ? QStringLiteral("no outline is shown") : QString());
        return;
    }
    ExportDialog->SetFileName(DumpNameFor(Host_.OpenFileDialog().FileName()));
    const std::optional<QString> chosen = Host_.Platform().RunFileDialog(*ExportDialog);
    if (!chosen)
        return;
    const QString name = QFileInfo(*chosen).suffix().isEmpty() ? *chosen + QStringLiteral(".txt") : *chosen;
    ExportDialog->SetFileName(name);
    if (MayReplace(name, FileStep::Dump))
        WriteOutline(name);
}

void WindowCommands::RebuildCommand() {
    Host_.StartBusy(BusyKind::Rebuilding);
    const bool rebuilt = Attempt(
        [&] {
            // Measured against the budget first, as pellomar-cli rebuild measures it.
            const TRebuildReport report = RebuildRecord(Host_.RecordSession());
            Host_.RecordRebuilt();
            // Not saved yet: the message says what the rebuild made up.
            if (report.FilledFrameWords > 0)
                ReportDone(QStringLiteral("Rebuilt: %1 keyframe words filled with 0, in %2 animation%3")
                               .arg(report.FilledFrameWords)
                               .arg(report.FilledAnimations)
                               .arg(report.FilledAnimations == 1 ? QString() : QStringLiteral("s")));
            else
                ReportDone(QStringLiteral("Rebuilt"));
        },
        [&] { Host_.StopBusy(); });
    if (rebuilt)
        Host_.StopBusy();
}
