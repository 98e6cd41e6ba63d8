// Extract Object and Merge Objects from WAD: thin faces of the object mover
// (objects/ObjectMove.h). Each works on copies and writes a new file through
// a save dialog, then opens it; the WAD shown is never changed in place.
#include "window/Pellomar_Main.h"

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

void TPellomarMain::CreateObjectCommands() {
    ObjectDialog = new WadFileDialog(this, QFileDialog::AcceptSave, QCoreApplication::applicationDirPath());
    ExtractObjectItem = AddCommand(ToolsMenu, QStringLiteral("E&xtract Object..."), QKeySequence(Qt::CTRL | Qt::Key_E),
                                   [this] { ExtractObjectCommand(); });
    MergeObjectsItem = AddCommand(ToolsMenu, QStringLiteral("&Merge Objects from WAD..."),
                                  QKeySequence(Qt::CTRL | Qt::Key_M), [this] { MergeObjectsCommand(); });
    // The context menu shares the action of the Tools menu, so both have one handler and one
    // shortcut; PopupMenu must exist by now.
    PopupMenu->addSeparator();
    PopupMenu->addAction(ExtractObjectItem);
}

// Last step of both commands: true means the file was written, false that the user backed out or
// the save failed. Callers show their warnings only on true.
bool TPellomarMain::SaveAndOpen(const TWad& wad, const QString& name, const QString& done) {
    ObjectDialog->SetFileName(QFileInfo(ShownFile_).dir().filePath(name));
    const std::optional<QString> chosen = Platform_.RunFileDialog(*ObjectDialog);
    if (!chosen)
        return false;
    const QString path = SaveNameFor(*chosen);
    ObjectDialog->SetFileName(path);
    // The file shown is written over only when the user says so, like any other.
    const bool shown = QFileInfo(path).exists() && QFileInfo(path) == QFileInfo(ShownFile_);
    // Overwriting the WAD shown gets a question that says so; any other path goes through
    // MayReplace. Either refusal ends here with nothing written.
    if (shown ? !Platform_.AskReplace(this, QStringLiteral("%1 is the WAD shown.\nReplace it?").arg(QFileInfo(path).fileName()))
              : !MayReplace(path))
        return false;
    // The path is remembered only once SaveWad has returned, since an exception leaves the step
    // before that line.
    if (!Attempt([&] {
            InFileStep(CorePath(path), FileStep::Save, [&] { SaveWad(wad, CorePath(path)); });
            Written_.Remember(path);
        }))
        return false;
    // OpenWad asks about unsaved changes of the WAD shown before it replaces the record, so the
    // new file is already on disk when that question comes.
    OpenWad(path);
    ReportDone(done + QStringLiteral(" into ") + QFileInfo(path).fileName());
    return true;
}

// The object is the one passed in, else the selected one, else the only one the WAD holds; the
// menu action passes none.
void TPellomarMain::ExtractObjectCommand(std::optional<ObjectRef> object) {
    const QString command = QStringLiteral("Extract Object");
    if (!Wad.Loaded) {
        ReportUnavailable(command, QStringLiteral("no WAD is open"));
        return;
    }
    if (!object) object = Outline_->SelectedObject(Wad);
    // One movable and no static mesh, or the reverse, leaves nothing to choose; from two objects
    // on, a line must be selected.
    if (!object && Wad.MovableCount + Wad.StaticMeshCount == 1)
        object = ObjectsOf(Wad).front();
    if (!object) {
        ReportUnavailable(command, QStringLiteral("select the line of a movable or a static mesh"));
        return;
    }
    // Both outlive the attempt, because the save and the warnings below need them.
    TWad extract;
    MoveReport report;
    if (!Attempt([&] {
            extract = InFileStep(CorePath(ShownFile_), FileStep::Extract,
                                 [&] { return ExtractObject(Wad, *object, report); });
        }))
        return;
    // Both texts are made before SaveAndOpen: the open replaces Wad, and the reference in object
    // belongs to the record as it is now.
    const QString name = Text(ObjectFileName(Wad, *object, ".wad"));
    const QString what = QStringLiteral("Extracted ") + Text(ObjectName(Wad, *object));
    if (SaveAndOpen(extract, name, what) && !report.Warnings.empty())
        Platform_.ShowInformation(this, QStringLiteral("Extracted with warnings"), WarningsText(report));
}

// Builds the result in a third record from a copy of the WAD shown and the picked objects of a
// source file, so cancelling or failing at any step before the save leaves Wad as it was.
void TPellomarMain::MergeObjectsCommand() {
    const QString command = QStringLiteral("Merge Objects from WAD");
    if (!Wad.Loaded) {
        ReportUnavailable(command, QStringLiteral("no WAD is open"));
        return;
    }
    // Cleared so that the dialog does not propose the WAD shown as the source.
    OpenDialog->SetFileName(QString());
    const std::optional<QString> sourcePath = Platform_.RunFileDialog(*OpenDialog);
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
    // Items keep the order of all, since the rows picked are used as indexes into it below;
    // sorting or filtering only one of them would merge the wrong objects.
    QStringList items;
    for (const ObjectRef& object : all) items << Text(ObjectName(source, object));
    // Worked out for every object of the source, before the choice, so the note names all that
    // could be replaced, not just what the picks replace. The names are looked up in Wad, whose
    // objects these are.
    QStringList replaced;
    for (const ObjectRef& object : ObjectsReplaced(Wad, source, all)) replaced << Text(ObjectName(Wad, object));
    const QString note = replaced.isEmpty()
                             ? QStringLiteral("The objects to take from %1:").arg(QFileInfo(*sourcePath).fileName())
                             : QStringLiteral("The objects to take from %1. Taking them replaces, of the WAD shown: %2.")
                                   .arg(QFileInfo(*sourcePath).fileName(), replaced.join(QStringLiteral(", ")));
    const std::optional<QList<int>> picked = Platform_.ChooseItems(this, command, items, note);
    if (!picked || picked->isEmpty())
        return;
    std::vector<ObjectRef> chosen;
    // Row 2 picked means all[2], the third object listed.
    for (int row : *picked) chosen.push_back(all[std::size_t(row)]);

    TWad merged;
    MoveReport report;
    MoveOptions options;
    options.Replace = true; // the user has seen what is replaced
    if (!Attempt([&] {
            // A failure here is reported against the source file, not the WAD shown.
            InFileStep(CorePath(*sourcePath), FileStep::Merge, [&] {
                // The copy comes first because MergeObjects changes its target.
                CopyWad(Wad, merged);
                MergeObjects(merged, source, chosen, options, report);
            });
        }))
        return;
    // Only the last suffix is dropped: level.one.wad gives level.one-merged.wad.
    const QString name = QFileInfo(ShownFile_).completeBaseName() + QStringLiteral("-merged.wad");
    const QString what = QStringLiteral("Merged %1 objects of %2").arg(chosen.size()).arg(QFileInfo(*sourcePath).fileName());
    if (SaveAndOpen(merged, name, what) && !report.Warnings.empty())
        Platform_.ShowInformation(this, QStringLiteral("Merged with warnings"), WarningsText(report));
}
