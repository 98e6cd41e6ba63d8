// Extract Object and Merge Objects from WAD: thin faces of the object mover
// (objects/ObjectMove.h). Each works on copies and writes a new file through
// a save dialog, then opens it; the WAD shown is never changed in place.
#include "commands/WindowCommands.h"

#include "commands/CommandHost.h"
#include "session/WadSession.h"

#include "objects/ObjectFileNames.h"
#include "objects/ObjectMove.h"
#include "platform/FileDialogs.h"
#include "platform/PlatformServices.h"
#include "tree/OutlineView.h"
#include "wad/PellomarError.h"
#include "window/Attempt.h"
#include "window/WadFileName.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QTreeView>

#include <optional>
#include <vector>

namespace {

QString Text(const std::string& s) { return QString::fromLocal8Bit(s.data(), qsizetype(s.size())); }

QString WarningsText(const MoveReport& report) {
    QStringList lines;
    for (const std::string& warning : report.Warnings) lines << Text(warning);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

void WindowCommands::CreateObjectCommands() {
    ObjectDialog = new WadFileDialog(&Host_.Window(), QFileDialog::AcceptSave, QCoreApplication::applicationDirPath());
    ExtractObjectItem = AddCommand(ToolsMenu, QStringLiteral("E&xtract Object..."), QKeySequence(Qt::CTRL | Qt::Key_E),
                                   [this] { ExtractObjectCommand(); });
    MergeObjectsItem = AddCommand(ToolsMenu, QStringLiteral("&Merge Objects from WAD..."),
                                  QKeySequence(Qt::CTRL | Qt::Key_M), [this] { MergeObjectsCommand(); });
    PopupMenu->addSeparator();
    PopupMenu->addAction(ExtractObjectItem);
}

bool WindowCommands::SaveAndOpen(const TWad& wad, const QString& name, const QString& done) {
    ObjectDialog->SetFileName(QFileInfo(Host_.FileShown()).dir().filePath(name));
    const std::optional<QString> chosen = Host_.Platform().RunFileDialog(*ObjectDialog);
    if (!chosen)
        return false;
    const QString path = SaveNameFor(*chosen);
    ObjectDialog->SetFileName(path);
    // The file shown is written over only when the user says so, like any other.
    const bool shown = QFileInfo(path).exists() && QFileInfo(path) == QFileInfo(Host_.FileShown());
    if (shown ? !Replaceable(path, FileStep::Save) ||
                    !Host_.Platform().AskReplace(&Host_.Window(), QStringLiteral("%1 is the WAD shown.\nReplace it?").arg(QFileInfo(path).fileName()))
              : !MayReplace(path, FileStep::Save))
        return false;
    if (!Attempt([&] {
            InFileStep(CorePath(path), FileStep::Save, [&] { SaveWad(wad, CorePath(path)); });
            Written_.Remember(path);
        }))
        return false;
    Host_.Open(path);
    ReportDone(done + QStringLiteral(" into ") + QFileInfo(path).fileName());
    return true;
}

void WindowCommands::ExtractObjectCommand(std::optional<ObjectRef> object) {
    const TWad& wad = Host_.Record();
    const QString command = QStringLiteral("Extract Object");
    if (!wad.Loaded) {
        ReportUnavailable(command, QStringLiteral("no WAD is open"));
        return;
    }
    if (!object) object = Host_.OutlineShown().SelectedObject(wad);
    if (!object && wad.MovableCount + wad.StaticMeshCount == 1)
        object = ObjectsOf(wad).front();
    if (!object) {
        ReportUnavailable(command, QStringLiteral("select the line of a movable or a static mesh"));
        return;
    }
    TWad extract;
    MoveReport report;
    if (!Attempt([&] {
            extract = InFileStep(CorePath(Host_.FileShown()), FileStep::Extract,
                                 [&] { return ExtractObject(wad, *object, report); });
        }))
        return;
    const QString name = Text(ObjectFileName(wad, *object, ".wad"));
    const QString what = QStringLiteral("Extracted ") + Text(ObjectName(wad, *object));
    if (SaveAndOpen(extract, name, what) && !report.Warnings.empty())
        Host_.Platform().ShowInformation(&Host_.Window(), QStringLiteral("Extracted with warnings"), WarningsText(report));
}

void WindowCommands::MergeObjectsCommand() {
    const TWad& wad = Host_.Record();
    const QString command = QStringLiteral("Merge Objects from WAD");
    if (!wad.Loaded) {
        ReportUnavailable(command, QStringLiteral("no WAD is open"));
        return;
    }
    Host_.OpenFileDialog().SetFileName(QString());
    const std::optional<QString> sourcePath = Host_.Platform().RunFileDialog(Host_.OpenFileDialog());
    if (!sourcePath)
        return;
    TWad source;
    if (!Attempt([&] { InFileStep(CorePath(*sourcePath), FileStep::Open, [&] { LoadWad(source, CorePath(*sourcePath)); }); }))
        return;
    const std::vector<ObjectRef> all = ObjectsOf(source);
    if (all.empty()) {
        ReportDone(QFileInfo(*sourcePath).fileName() + QStringLiteral(" holds no object to merge"));
        return;
    }
    QStringList items;
    for (const ObjectRef& object : all) items << Text(ObjectName(source, object));
    QStringList replaced;
    for (const ObjectRef& object : ObjectsReplaced(wad, source, all)) replaced << Text(ObjectName(wad, object));
    const QString note = replaced.isEmpty()
                             ? QStringLiteral("The objects to take from %1:").arg(QFileInfo(*sourcePath).fileName())
                             : QStringLiteral("The objects to take from %1. Taking them replaces, of the WAD shown: %2.")
                                   .arg(QFileInfo(*sourcePath).fileName(), replaced.join(QStringLiteral(", ")));
    const std::optional<QList<int>> picked = Host_.Platform().ChooseItems(&Host_.Window(), command, items, note);
    if (!picked || picked->isEmpty())
        return;
    std::vector<ObjectRef> chosen;
    for (int row : *picked) chosen.push_back(all[std::size_t(row)]);

    TWad merged;
    MoveReport report;
    MoveOptions options;
    options.Replace = true; // the user has seen what is replaced
    if (!Attempt([&] {
            InFileStep(CorePath(*sourcePath), FileStep::Merge, [&] {
                CopyWad(wad, merged);
                MergeObjects(merged, source, chosen, options, report);
            });
        }))
        return;
    const QString name = QFileInfo(Host_.FileShown()).completeBaseName() + QStringLiteral("-merged.wad");
    const QString what = QStringLiteral("Merged %1 objects of %2").arg(chosen.size()).arg(QFileInfo(*sourcePath).fileName());
    if (SaveAndOpen(merged, name, what) && !report.Warnings.empty())
        Host_.Platform().ShowInformation(&Host_.Window(), QStringLiteral("Merged with warnings"), WarningsText(report));
}
