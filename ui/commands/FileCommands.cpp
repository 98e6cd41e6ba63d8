// The commands that write the WAD shown or its outline (save, dump, export
// as text) and the rebuild, which changes the record in place.
#include "commands/WindowCommands.h"

#include "commands/CommandHost.h"
#include "platform/FileDialogs.h"
#include "platform/PlatformServices.h"
#include "tree/OutlineView.h"
#include "window/WadFileName.h"
#include "outline/OutlineText.h"
#include "wad/PellomarError.h"
#include "wad/Wad.h"

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>

#include <optional>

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
    // The open file is saved over without a question; any other is kept unless the user says so.
    // A WAD that only its edits make savable is written over, as extract
    // and merge write over it, only when the user says so.
    const bool overShown = SameFile(name, open.FileName()) || SameFile(name, Host_.FileShown());
    if (!overShown && !MayReplace(name))
        return false;
    if (overShown && !Host_.RecordEditable() &&
        !Host_.Platform().AskReplace(&Host_.Window(), QStringLiteral("%1 is the WAD shown.\nReplace it with the edited WAD?")
                                                          .arg(QFileInfo(name).fileName())))
        return false;
    // The label names the saved file only once it is written.
    return Attempt([&] {
        InFileStep(CorePath(name), FileStep::Save, [&] { SaveWad(Host_.Record(), CorePath(name)); });
        Written_.Remember(name);
        RememberRecent(name);
        Host_.RecordSaved(name);
        ReportDone(QStringLiteral("Saved ") + QFileInfo(name).fileName());
    });
}

bool WindowCommands::MayReplace(const QString& path) {
    const QFileInfo file(path);
    if (!file.exists() || Written_.Wrote(path))
        return true;
    return Host_.Platform().AskReplace(&Host_.Window(),
                                       QStringLiteral("%1 already exists in %2.\nReplace it?")
                                           .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath())));
}

void WindowCommands::DumpCommand() {
    const QString name = DumpNameFor(Host_.OpenFileDialog().FileName());
    if (!MayReplace(name)) {
        ReportDone(QStringLiteral("Not dumped: %1 kept as it was").arg(QFileInfo(name).fileName()));
        return;
    }
    WriteOutline(name);
}

void WindowCommands::WriteOutline(const QString& name) {
    const OutlineStore& store = Host_.OutlineShown().Store();
    Attempt([&] {
        InFileStep(CorePath(name), FileStep::Dump, [&] { SaveOutlineText(store, CorePath(name)); });
        Written_.Remember(name);
        ReportDone(QStringLiteral("Dumped %1 lines to %2").arg(store.Count()).arg(QFileInfo(name).fileName()));
    });
}

void WindowCommands::ExportOutlineCommand() {
    if (Host_.IsBusy())
        return;
    const bool loaded = Host_.Record().Loaded;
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
    if (MayReplace(name))
        WriteOutline(name);
}

void WindowCommands::RebuildCommand() {
    Host_.StartBusy(BusyKind::Rebuilding);
    const bool rebuilt = Attempt(
        [&] {
            const TRebuildReport report = InFileStep(CorePath(Host_.OpenFileDialog().FileName()), FileStep::Rebuild,
                                                     [&] { return RebuildWad(Host_.Record()); });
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
