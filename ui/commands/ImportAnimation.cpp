// Tools > Import Animation from glTF... (and the preview's Object menu): one
// clip of a glTF file into the movable of the selected line (or the one the
// preview shows), replacing one of its animations or added as a new one, by
// the session's import (session/ImportAnimationOperation.h), the very call
// of pellomar-cli import-animation. An editable WAD takes the result in
// place: the record shown, marked modified, saved as any change is. Any
// other WAD is written through a save dialog and opened, as an extract or a
// merge is. Either way the preview then plays the animation.
#include "commands/WindowCommands.h"

#include "commands/CommandHost.h"
#include "session/ImportAnimationOperation.h"
#include "session/ObjectNaming.h"
#include "session/WadSession.h"

#include "platform/FileDialogs.h"
#include "platform/PlatformServices.h"
#include "tree/OutlineView.h"
#include "wad/PellomarError.h"
#include "base/WadFileName.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>

#include <optional>
#include <vector>

namespace {

QString Text(const std::string& s) { return QString::fromStdString(s); }

} // namespace

void WindowCommands::CreateAnimationImport() {
    ClipDialog = new WadFileDialog(&Host_.Window(), QFileDialog::AcceptOpen, QCoreApplication::applicationDirPath(),
                                   QStringLiteral("glTF files (*.glb *.gltf)"));
    ImportAnimationItem = AddCommand(ToolsMenu, QStringLiteral("&Import Animation from glTF..."), {},
                                     [this] { ImportAnimationCommand(); });
}

void WindowCommands::ImportAnimationCommand(std::optional<ObjectRef> object) {
    const TWad& wad = Host_.RecordSession().Wad();
    if (Host_.IsBusy()) return;
    const QString command = QStringLiteral("Import Animation from glTF");
    if (!wad.Loaded) {
        ReportUnavailable(command, QStringLiteral("no WAD is open"));
        return;
    }
    if (!object) object = Host_.OutlineShown().SelectedObject(wad);
    if (!object && wad.Movables.size() == 1) object = ObjectRef{ObjectKind::Movable, 0};
    if (!object || object->Kind != ObjectKind::Movable) {
        ReportUnavailable(command, QStringLiteral("select the line of a movable, or of one of its animations"));
        return;
    }
    const std::int64_t m = object->Index;
    WadSession& session = Host_.RecordSession();
    // The movable's animations, as the picker lists them.
    ImportTarget target;
    if (!Attempt([&] { target = ImportTargetOf(session, m); })) return;
    // The first time, the name the export gives the movable's file, beside the WAD; then the file last read.
    if (ClipDialog->FileName().isEmpty())
        ClipDialog->SetFileName(QFileInfo(Host_.FileShown()).dir().filePath(Text(ObjectFileName(wad, *object, ".glb"))));
    const std::optional<QString> clipPath = Host_.Platform().RunFileDialog(*ClipDialog);
    if (!clipPath) return;
    ClipDialog->SetFileName(*clipPath);
    std::vector<std::string> clips;
    if (!Attempt([&] { clips = ClipNamesOf(session, CorePath(*clipPath)); })) return;
    QStringList clipNames, animations;
    for (const std::string& clip : clips) clipNames << (clip.empty() ? QStringLiteral("(no name)") : Text(clip));
    for (const std::string& animation : target.Animations) animations << Text(animation);
    const std::optional<AnimationImportChoice> choice =
        Host_.Platform().AskAnimationImport(&Host_.Window(), command, clipNames, animations, 0);
    if (!choice) return;

    ImportAnimationRequest request;
    request.Movable = m;
    request.ClipFile = CorePath(*clipPath);
    request.Clip = clips[std::size_t(choice->Clip)];
    if (choice->Replace) {
        if (*choice->Replace < 0 || *choice->Replace >= int(target.Animations.size())) return;
        request.Animation = target.FirstAnimation + *choice->Replace;
    }
    if (choice->Clip < 0 || std::size_t(choice->Clip) >= clips.size()) return;
    ImportAnimationResult result;
    const QString what = request.Animation ? QStringLiteral("Replaced animation %1 of movable %2 by %3")
                                                 .arg(*request.Animation)
                                                 .arg(m)
                                                 .arg(QFileInfo(*clipPath).fileName())
                                           : QStringLiteral("Added %1 to movable %2").arg(QFileInfo(*clipPath).fileName()).arg(m);
    if (Host_.RecordEditable()) {
        // The record shown takes the result; it is saved as any change is.
        if (!Attempt([&] { result = ImportAnimationInPlace(session, request); })) return;
        Host_.RecordRebuilt();
        ReportDone(what + QStringLiteral(" (not saved yet)"));
    } else {
        const QString name = QFileInfo(Host_.FileShown()).completeBaseName() + QStringLiteral("-imported.wad");
        const std::optional<QString> path = ChooseObjectFile(name, true);
        if (!path) return;
        request.Output = CorePath(*path);
        if (!Attempt([&] { result = ImportAnimation(session, request, OutputWriter()); })) return;
        OpenWritten(*path, what);
    }
    Host_.PlayInPreview(result.Animation);
    QStringList warnings;
    for (const FileWarnings& file : result.Warnings)
        for (const std::string& warning : file.Texts) warnings << Text(warning);
    if (!warnings.isEmpty())
        Host_.Platform().ShowInformation(&Host_.Window(), QStringLiteral("Imported with warnings"), warnings.join(QLatin1Char('\n')));
}
