// Export to glTF... (context menu and File menu): the object of the selected
// line written as glTF 2.0 by the session's export (session/ExportOperation.h),
// the very call of pellomar-cli export, so both write the same bytes from the
// record as commands see it, within the same budget. The object is the one of the line (a movable's or a static
// mesh's line or one of their fields, a movable's animation or keyframe), or
// the only movable of the WAD.
#include "commands/WindowCommands.h"

#include "commands/CommandHost.h"
#include "session/ExportOperation.h"
#include "session/ObjectNaming.h"
#include "session/WadSession.h"

#include "platform/FileDialogs.h"
#include "platform/PlatformServices.h"
#include "tree/OutlineView.h"
#include "base/Attempt.h"
#include "base/WadFileName.h"

#include "wad/PellomarError.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QFileInfo>
#include <QMenu>

#include <optional>


// Turns one object of the record into glTF bytes and writes them to a file the user picks, without
// changing the record. Set-up needs FileMenu, its end marker and PopupMenu to exist already, and
// puts one shared action in both menus. The command then settles the object, the file name and the
// question about replacing, in that order, and only afterwards converts and writes inside Attempt.
// A cancelled dialog or a refused replacement ends it silently.
void WindowCommands::CreateGltfExport() {
    GltfDialog = new WadFileDialog(&Host_.Window(), QFileDialog::AcceptSave, QCoreApplication::applicationDirPath(),
                                   QStringLiteral("glTF files (*.glb *.gltf)"));
    ExportGltfItem = AddCommand(FileMenu, QStringLiteral("Export to &glTF..."), {}, [this] { ExportGltfCommand(); });
    PopupMenu->addAction(ExportGltfItem);
}

void WindowCommands::ExportGltfCommand(std::optional<ObjectRef> object, std::optional<std::int64_t> meshesFrom) {
    const TWad& wad = Host_.RecordSession().Wad();
    if (Host_.IsBusy()) return;
    const QString command = QStringLiteral("Export to glTF");
    if (!wad.Loaded) {
        ReportUnavailable(command);
        return;
    }
    if (!object) object = Host_.OutlineShown().SelectedObject(wad);
    if (!object && wad.Movables.size() == 1) object = ObjectRef{ObjectKind::Movable, 0};
    if (!object) {
        ReportUnavailable(command, QStringLiteral("select the line of a movable or a static mesh, or of a movable's animation or keyframe"));
        return;
    }
    // A movable's animations and rig, asked before where to write them.
    GltfExportChoice choice;
    std::optional<AnimationChoice> animations;
    if (object->Kind == ObjectKind::Movable) {
        const std::optional<GltfExportChoice> asked = Host_.Platform().AskGltfExportChoice(&Host_.Window(), command, choice);
        if (!asked) return;
        choice = *asked;
        if (!choice.Animations.isEmpty() && !Attempt([&] {
                InFileStep(CorePath(Host_.OpenFileDialog().FileName()), FileStep::Export,
                           [&] { animations = ParseAnimationChoice(choice.Animations.toStdString()); });
            }))
            return;
    }
    const QString folder = QFileInfo(Host_.OpenFileDialog().FileName()).absolutePath();
    GltfDialog->SetFileName(folder + QLatin1Char('/') + QString::fromStdString(ObjectFileName(wad, *object, ".glb")));
    const std::optional<QString> chosen = Host_.Platform().RunFileDialog(*GltfDialog);
    if (!chosen) return;
    const QString suffix = QFileInfo(*chosen).suffix().toLower();
    const QString name = suffix.isEmpty() ? *chosen + QStringLiteral(".glb") : *chosen;
    GltfDialog->SetFileName(name);
    if (!MayReplace(name, FileStep::Export)) return;
    Attempt([&] {
        const std::optional<GltfFormat> format = suffix.isEmpty() ? GltfFormat::Binary : FormatOfName(CorePath(name));
        if (!format)
            throw PellomarFileError(CorePath(name), FileStep::Export,
                                    "the name ends neither in .glb (binary glTF) nor in .gltf (glTF as JSON)");
        ExportRequest request;
        request.Object = *object;
        request.Format = *format;
        request.Rig = choice.Skin ? GltfRig::Skin : GltfRig::Nodes;
        request.Animations = animations;
        request.MeshesFrom = meshesFrom;
        request.Output = CorePath(name);
        const ExportResult result = Export(Host_.RecordSession(), request, OutputWriter());
        const ExportedObject& exported = result.Objects.front();
        if (exported.Failure) throw *exported.Failure;
        const std::vector<std::string>& warnings = exported.Warnings;
        Written_.Remember(name);
        QString done = QStringLiteral("Exported %1 to %2")
                           .arg(QString::fromStdString(ExportObjectName(wad, *object)) +
                                    (meshesFrom ? QStringLiteral(" in the meshes of movable %1").arg(*meshesFrom)
                                                : QString()),
                                QFileInfo(name).fileName());
        // Most warnings leave nothing out (a normal turned outward, a
        // polygon without its texture): each says what became of what it names.
        if (warnings.size() == 1)
            done += QStringLiteral(" (warning: %1)").arg(QString::fromStdString(warnings.front()));
        else if (warnings.size() > 1)
            done += QStringLiteral(" (%1 warnings, the first: %2)")
                        .arg(warnings.size())
                        .arg(QString::fromStdString(warnings.front()));
        ReportDone(done);
    });
}
