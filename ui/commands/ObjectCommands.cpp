// Extract Object and Merge Objects from WAD: thin faces of the session's
// extract and merge (session/ExtractOperation.h, session/MergeOperation.h),
// the very calls of pellomar-cli extract and merge, so both faces write the
// same bytes within the same budget. Each writes a new file chosen in a save
// dialog through the one output writer, then opens it; the WAD shown is
// never changed in place. The merge's source is read in a session of its own.
#include "commands/WindowCommands.h"

#include "commands/CommandHost.h"
#include "session/ExtractOperation.h"
#include "session/MergeOperation.h"
#include "session/ObjectNaming.h"
#include "session/WadSession.h"

#include "platform/FileDialogs.h"
#include "platform/PlatformServices.h"
#include "tree/OutlineView.h"
#include "wad/PellomarError.h"
#include "base/Attempt.h"
#include "base/WadFileName.h"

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

// Takes objects out of the WAD shown, or brings objects of another WAD into a copy of it, and
// saves the result as a new file. Both commands build their result in a local TWad inside Attempt,
// so a failure leaves the record alone. They then share SaveAndOpen, which asks for a name, writes
// the file and opens it. Warnings gathered in the MoveReport are shown only after that has
// succeeded.
QString Text(const std::string& s) { return QString::fromLocal8Bit(s.data(), qsizetype(s.size())); }

QString WarningsText(const std::vector<FileWarnings>& warnings) {
    QStringList lines;
    for (const FileWarnings& file : warnings)
        for (const std::string& warning : file.Texts) lines << Text(warning);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Runs after the menu bar and the context menu are made, since it adds to ToolsMenu and PopupMenu.
// Extracting is in both menus, merging only in Tools.
void WindowCommands::CreateObjectCommands() {
    ObjectDialog = new WadFileDialog(&Host_.Window(), QFileDialog::AcceptSave, QCoreApplication::applicationDirPath());
    ExtractObjectItem = AddCommand(ToolsMenu, QStringLiteral("E&xtract Object..."), QKeySequence(Qt::CTRL | Qt::Key_E),
                                   [this] { ExtractObjectCommand(); });
    MergeObjectsItem = AddCommand(ToolsMenu, QStringLiteral("&Merge Objects from WAD..."),
                                  QKeySequence(Qt::CTRL | Qt::Key_M), [this] { MergeObjectsCommand(); });
    PopupMenu->addSeparator();
    PopupMenu->addAction(ExtractObjectItem);
}

std::optional<QString> WindowCommands::ChooseObjectFile(const QString& name, bool mayBeShown) {
    ObjectDialog->SetFileName(QFileInfo(Host_.FileShown()).dir().filePath(name));
    const std::optional<QString> chosen = Host_.Platform().RunFileDialog(*ObjectDialog);
    if (!chosen)
        return std::nullopt;
    const QString path = SaveNameFor(*chosen);
    ObjectDialog->SetFileName(path);
    // The file shown is written over only when the user says so, like any
    // other; an extract never (the extract refuses it: it is its input).
    const bool shown = QFileInfo(path).exists() && QFileInfo(path) == QFileInfo(Host_.FileShown());
    if (shown && !mayBeShown)
        return path;
    if (shown ? !Replaceable(path, FileStep::Save) ||
                    !Host_.Platform().AskReplace(&Host_.Window(), QStringLiteral("%1 is the WAD shown.\nReplace it?").arg(QFileInfo(path).fileName()))
              : !MayReplace(path, FileStep::Save))
        return std::nullopt;
    return path;
}

void WindowCommands::OpenWritten(const QString& path, const QString& done) {
    Written_.Remember(path);
    Host_.Open(path);
    ReportDone(done + QStringLiteral(" into ") + QFileInfo(path).fileName());
}

void WindowCommands::ExtractObjectCommand(std::optional<ObjectRef> object) {
    const TWad& wad = Host_.RecordSession().Wad();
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
    const QString name = Text(ObjectFileName(wad, *object, ".wad"));
    const QString what = QStringLiteral("Extracted ") + Text(ObjectName(wad, *object));
    const std::optional<QString> path = ChooseObjectFile(name, false);
    if (!path)
        return;
    ExtractResult result;
    if (!Attempt([&] { result = Extract(Host_.RecordSession(), {*object, CorePath(*path)}, OutputWriter()); }))
        return;
    OpenWritten(*path, what);
    const QString warnings = WarningsText(result.Warnings);
    if (!warnings.isEmpty())
        Host_.Platform().ShowInformation(&Host_.Window(), QStringLiteral("Extracted with warnings"), warnings);
}

void WindowCommands::MergeObjectsCommand() {
    const TWad& wad = Host_.RecordSession().Wad();
    const QString command = QStringLiteral("Merge Objects from WAD");
    if (!wad.Loaded) {
        ReportUnavailable(command, QStringLiteral("no WAD is open"));
        return;
    }
    Host_.OpenFileDialog().SetFileName(QString());
    const std::optional<QString> sourcePath = Host_.Platform().RunFileDialog(Host_.OpenFileDialog());
    if (!sourcePath)
        return;
    // The source is read as every command reads a WAD: in a session, with
    // its own size for the budget, seen as the commands see it.
    std::optional<WadSession> sourceSession;
    if (!Attempt([&] { sourceSession.emplace(CorePath(*sourcePath)); }))
        return;
    const TWad& source = sourceSession->CommandRecord();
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

    const QString name = QFileInfo(Host_.FileShown()).completeBaseName() + QStringLiteral("-merged.wad");
    const QString what = QStringLiteral("Merged %1 objects of %2").arg(chosen.size()).arg(QFileInfo(*sourcePath).fileName());
    const std::optional<QString> path = ChooseObjectFile(name, true);
    if (!path)
        return;
    MergeRequest request;
    request.Target = &Host_.RecordSession();
    request.Sources = {MergeSource{&*sourceSession, chosen}};
    request.Replace = true; // the user has seen what is replaced
    request.Output = CorePath(*path);
    MergeResult result;
    if (!Attempt([&] {
            result = Merge(request, OutputWriter());
            if (result.Failure) throw *result.Failure;
        }))
        return;
    OpenWritten(*path, what);
    const QString warnings = WarningsText(result.Warnings);
    if (!warnings.isEmpty())
        Host_.Platform().ShowInformation(&Host_.Window(), QStringLiteral("Merged with warnings"), warnings);
}
