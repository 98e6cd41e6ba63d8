// The main window (TPellomarMain): creation of its components and parts,
// start-up, close, and every way of opening a WAD (command line, open
// dialog, drop), all ending in OpenWad.
#include "window/Pellomar_Main.h"

#include "commands/WindowCommands.h"
#include "inspector/FindBar.h"
#include "inspector/Inspector.h"
#include "inspector/ProblemsPanel.h"
#include "platform/FileDialogs.h"
#include "platform/PlatformServices.h"
#include "preview/PreviewDock.h"
#include "preview/PreviewPlace.h"
#include "session/WadSession.h"
#include "tree/OutlineView.h"
#include "window/CommandSide.h"
#include "window/PanelStatusBar.h"
#include "window/Pictures.h"
#include "window/WadFileName.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMimeData>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

// The designed sizes, at 96 dots per inch: the smallest client area (Qt
// sizes the client, without the frame), the status bar, and the strip above
// the tree (its components placed by a layout with the designed margins:
// buttons 8 from the left and 6 from the right, 4 between, the group box 8
// from the top, the tree 48 from the top).
constexpr QSize kMinimumClient(467, 171);
constexpr int kStatusBarHeight = 21;
constexpr int kGroupHeight = 33;
constexpr QMargins kStripMargins(8, 8, 6, 7);
constexpr int kStripSpacing = 4;
// The file label inside its group box, below the caption (the box keeps the
// caption's room and its frame itself), indented a little past the caption.
constexpr QMargins kLabelMargins(8, 0, 0, 0);

const QString kCredit = QStringLiteral("  Pellomar for TRLE WADs");
const QString kStartMessage = QStringLiteral("  Select file or right click to start");

// The design's font when the system has it, else the platform's own font of
// that kind, at the design's character height.
QFont DesignFont(const QString& family, QFontDatabase::SystemFont fallback) {
    QFont font(family);
    font.setPixelSize(11);
    if (QFontInfo(font).family().compare(family, Qt::CaseInsensitive) != 0) {
        font = QFontDatabase::systemFont(fallback);
        font.setPixelSize(11);
    }
    return font;
}

QToolButton* SpeedButton(QWidget* parent, const QPixmap& picture, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(QIcon(picture));
    button->setIconSize(picture.size());
    button->setToolTip(hint);
    // Reached by Tab, and pressed with Space, like every control.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

void PaintWith(QWidget* widget, QPalette::ColorRole background) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QApplication::palette().color(background));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

TPellomarMain::TPellomarMain(PlatformServices& platform, const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), Platform_(platform) {
    setObjectName(QStringLiteral("PellomarMain"));
    InitWad(Wad);
    CreateComponents();
    FormCreate(arguments);
}

TPellomarMain::~TPellomarMain() { FreeWad(Wad); }

QColor TPellomarMain::GreyTextColour() { return QApplication::palette().color(QPalette::Disabled, QPalette::WindowText); }
QColor TPellomarMain::WindowTextColour() { return QApplication::palette().color(QPalette::Active, QPalette::WindowText); }

void TPellomarMain::CreateComponents() {
    ShowTitle();
    setWindowIcon(ProgramIcon());
    setFont(DesignFont(QStringLiteral("MS Sans Serif"), QFontDatabase::GeneralFont));
    ImageList = TreePictures();

    Client_ = new QWidget(this);
    PaintWith(Client_, QPalette::Button);
    setCentralWidget(Client_);

    LoadFileSB = SpeedButton(Client_, LoadButtonPicture(), QStringLiteral("Load Wad File"));
    connect(LoadFileSB, &QToolButton::clicked, this, [this] { LoadDialog(); });
    QuickLoadSB = SpeedButton(Client_, QuickLoadButtonPicture(), QStringLiteral("Quick Wad Load"));
    QuickLoadSB->setCheckable(true);

    InFileG = new QGroupBox(QStringLiteral("Input Wad File"), Client_);
    PaintWith(InFileG, QPalette::Base);
    InFileT = new ElidedLabel(QStringLiteral("None"), InFileG);
    InFileT->setTextFormat(Qt::PlainText);
    SetFileLabel(QStringLiteral("None"), GreyTextColour());

    Outline_ = new OutlineView(Client_, ImageList,
                               {[this](const QString& text) { StatusBar->SetPanelText(1, text); },
                                [this] { Platform_.Beep(); }, [this](const QString& text) { ReportError(text); }});
    TreeView = Outline_->Tree();
    Session_ = std::make_unique<WadSession>(Wad, Outline_->Store());
    Inspector_ = new ::Inspector(Client_, *Outline_, Wad, [this](const std::string& record, std::int64_t index) {
        return ShowTextureOf(record, index);
    });
    connect(Inspector_->Problems(), &ProblemsPanel::Resized, this, [this] { FitProblemsPanel(); });
    TreeView->setFont(DesignFont(QStringLiteral("Courier New"), QFontDatabase::FixedFont));

    StatusBar = new PanelStatusBar(this, {144, 0});
    StatusBar->setFixedHeight(kStatusBarHeight);
    StatusBar->SetPanelText(0, kCredit);
    StatusBar->SetPanelText(1, kStartMessage);
    setStatusBar(StatusBar);

    const QString programFolder = QCoreApplication::applicationDirPath();
    OpenDialog = new WadFileDialog(this, QFileDialog::AcceptOpen, programFolder);
    SaveDialog = new WadFileDialog(this, QFileDialog::AcceptSave, programFolder);
    for (WadFileDialog* dialog : {OpenDialog, SaveDialog})
        connect(dialog, &QFileDialog::directoryEntered, this, [this](const QString& folder) { FolderChange(folder); });

    CommandSide_ = std::make_unique<CommandSide>(*this);
    Commands_ = new WindowCommands(*CommandSide_);
    PopupMenu = Commands_->PopupMenu;
    MenuItem01 = Commands_->MenuItem01;
    MenuItem02 = Commands_->MenuItem02;
    MenuItem03 = Commands_->MenuItem03;
    N1 = Commands_->N1;
    MenuItem09 = Commands_->MenuItem09;
    N2 = Commands_->N2;
    MenuItem10 = Commands_->MenuItem10;
    CreatePreview();

    LayOutComponents();
    setMinimumSize(kMinimumClient);
    // About two thirds of the screen, in its middle, until the user's own
    // size is restored (RestoreSettings).
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        resize((available.size() * 2 / 3).expandedTo(kMinimumClient));
        move(available.center() - rect().center());
    }
}

void TPellomarMain::LayOutComponents() {
    auto* strip = new QHBoxLayout;
    strip->setContentsMargins(kStripMargins);
    strip->setSpacing(kStripSpacing);
    // The buttons sit on the group box's bottom edge.
    strip->addWidget(LoadFileSB, 0, Qt::AlignBottom);
    strip->addWidget(InFileG, 1);
    strip->addWidget(QuickLoadSB, 0, Qt::AlignBottom);
    for (QToolButton* button : {LoadFileSB, QuickLoadSB})
        button->setFixedSize(28, 28);
    InFileG->setFixedHeight(kGroupHeight);
    auto* inGroup = new QHBoxLayout(InFileG);
    inGroup->setContentsMargins(kLabelMargins);
    inGroup->addWidget(InFileT);

    // The tree with the find bar under it, and the problems panel below
    // them in a splitter, so the list can be made as tall as wanted.
    auto* treePane = new QWidget(Client_);
    auto* treeColumn = new QVBoxLayout(treePane);
    treeColumn->setContentsMargins(0, 0, 0, 0);
    treeColumn->setSpacing(0);
    treeColumn->addWidget(TreeView, 1);
    treeColumn->addWidget(Inspector_->Find());
    Splitter = new QSplitter(Qt::Vertical, Client_);
    Splitter->setObjectName(QStringLiteral("OutlineSplitter"));
    Splitter->setChildrenCollapsible(false);
    Splitter->addWidget(treePane);
    Splitter->addWidget(Inspector_->Problems());
    Splitter->setStretchFactor(0, 1);
    Splitter->setStretchFactor(1, 0);

    auto* column = new QVBoxLayout(Client_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(strip);
    column->addWidget(Splitter, 1);
}

void TPellomarMain::FitProblemsPanel() {
    // The header alone while closed; opened, at least its designed rows.
    const ProblemsPanel& problems = *Inspector_->Problems();
    const int wanted = problems.sizeHint().height();
    QList<int> sizes = Splitter->sizes();
    if (sizes.size() != 2 || problems.isHidden())
        return;
    const int total = sizes[0] + sizes[1];
    if (!problems.IsOpen() || sizes[1] < wanted) {
        sizes[1] = std::min(wanted, total);
        sizes[0] = total - sizes[1];
        Splitter->setSizes(sizes);
    }
}

void TPellomarMain::CreatePreview() {
    PreviewPlace::Needs needs;
    needs.Busy = [this] { return Busy_; };
    needs.PendingRepairs = [this] { return Inspector_->PendingRepairs(); };
    needs.Dock = [this](PreviewDock* dock) { AddDock(dock, Qt::RightDockWidgetArea); };
    needs.ExportGltf = [this](ObjectRef object) { Commands_->ExportGltfCommand(object); };
    needs.ExtractObject = [this](ObjectRef object) { Commands_->ExtractObjectCommand(object); };
    PreviewPlace_ = new PreviewPlace(*this, *Outline_, Wad, *Commands_->ViewMenu, std::move(needs));
    PreviewPane = PreviewPlace_->Dock();
    Preview = PreviewPlace_->Preview();
}

void TPellomarMain::PreviewCommand() { PreviewPlace_->Open(); }

bool TPellomarMain::ShowTextureOf(const std::string& record, std::int64_t index) {
    return PreviewPlace_->ShowTextureOf(record, index);
}

void TPellomarMain::AddDock(QDockWidget* dock, Qt::DockWidgetArea area) {
    Q_ASSERT(!dock->objectName().isEmpty()); // names its remembered place
    addDockWidget(area, dock);
    // A dock made after the window's state was restored takes its remembered place now.
    restoreDockWidget(dock);
}

void TPellomarMain::FormCreate(const QStringList& arguments) {
    PumpCounter = 0;
    WadEditable = false;
    setAcceptDrops(true);
    InitWad(Wad);
    if (!arguments.isEmpty())
        OpenWad(arguments.front());
}

void TPellomarMain::FormClose() { FreeWad(Wad); }

void TPellomarMain::closeEvent(QCloseEvent* event) {
    // The outline build runs the message loop; the record must outlive it.
    if (Busy_ || !KeepOrDropChanges(QStringLiteral("closing"))) {
        event->ignore();
        return;
    }
    SaveSettings();
    FormClose();
    event->accept();
}

void TPellomarMain::FolderChange(const QString& folder) {
    for (WadFileDialog* dialog : {OpenDialog, SaveDialog}) {
        if (dialog->directory().absolutePath() != QDir(folder).absolutePath())
            dialog->setDirectory(folder);
    }
}

void TPellomarMain::LoadDialog() {
    // Asked before the dialog, as the desktop's programs do.
    if (Busy_ || !KeepOrDropChanges(QStringLiteral("opening another file")))
        return;
    const std::optional<QString> chosen = Platform_.RunFileDialog(*OpenDialog);
    if (!chosen)
        return;
    // The dialog takes the chosen name once the open has read it (OpenConfirmedWad).
    OpenConfirmedWad(*chosen);
}

void TPellomarMain::SetFileLabel(const QString& text, const QColor& colour) {
    for (QWidget* widget : {static_cast<QWidget*>(InFileG), static_cast<QWidget*>(InFileT)}) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::WindowText, colour);
        widget->setPalette(palette);
    }
    InFileT->setText(text);
}

void TPellomarMain::OpenWad(const QString& given) {
    if (Busy_ || !KeepOrDropChanges(QStringLiteral("opening another file")))
        return;
    OpenConfirmedWad(given);
}

void TPellomarMain::OpenConfirmedWad(const QString& given) {
    // Made absolute against the working folder once, here: the save and dump
    // names and the dialogs then all start from the WAD's own folder.
    const QString path = given.isEmpty() ? given : QDir::cleanPath(QFileInfo(given).absoluteFilePath());
    BeginBusy(BusyKind::Loading);
    bool outlining = false;
    const bool opened = Attempt(
        [&] {
            if (!HasWadExtension(path)) {
                SetShownFile(QString());
                SetFileLabel(QStringLiteral("Invalid File"), GreyTextColour());
                OpenDialog->SetFileName(path);
                Outline_->Clear();
                FreeWad(Wad);
                WadEditable = false;
                Inspector_->ForgetInspection();
                ShowStatus(StatusCode::InvalidFile);
                return;
            }
            // The session reads into a record of its own: a file that fails
            // to load leaves the WAD shown, and its unsaved changes, as they
            // were. It names the file and the step, and knows the size it read.
            Session_->Open(CorePath(path));
            Outline_->Clear();
            SetShownFile(path);
            SetFileLabel(path, WindowTextColour());
            // The WAD shown names the next save and dump, however it was opened.
            OpenDialog->SetFileName(path);
            Commands_->RememberRecent(path);
            std::optional<OutlineNeed> fullOutline;
            InspectRecord(&fullOutline);
            if (Session_->Editable()) {
                WadEditable = true;
                ShowStatus(StatusCode::Empty);
            } else {
                WadEditable = false;
                ShowStatus(StatusCode::MultipleObjects);
                QuickLoadSB->setChecked(true);
            }
            outlining = true;
            BuildMeasuredOutline(QuickLoadSB->isChecked(), fullOutline);
        },
        [&] {
            if (outlining) {
                // The lines built so far stay, to show where the outline
                // stopped; a record whose outline failed is neither saved,
                // dumped nor rebuilt.
                WadEditable = false;
            } else {
                ReportDone(QStringLiteral("Not opened: ") + QFileInfo(path).fileName());
            }
            EndBusy();
        });
    if (opened)
        EndBusy();
}

void TPellomarMain::SetShownFile(const QString& path) {
    ShownFile_ = path;
    RecordDiffers_ = false;
    ShowTitle();
}

void TPellomarMain::ShowTitle() {
    // The mark only where Save can keep the changes.
    const QString caption = QStringLiteral("Pellomar v1.0");
    setWindowTitle(ShownFile_.isEmpty() || !Wad.Loaded
                       ? caption
                       : QFileInfo(ShownFile_).fileName() + QStringLiteral("[*] \u2014 ") + caption);
    setWindowModified(Unsaved());
}

bool TPellomarMain::Unsaved() const { return Wad.Loaded && WadEditable && RecordDiffers_; }

void TPellomarMain::RecordChanged() {
    RecordDiffers_ = true;
    ShowTitle();
}

bool TPellomarMain::KeepOrDropChanges(const QString& before) {
    if (!Unsaved())
        return true;
    const QString name = QFileInfo(ShownFile_).fileName();
    switch (Platform_.AskSaveChanges(
        this, QStringLiteral("The WAD shown differs from %1 (repairs or a rebuild not saved yet).\n"
                             "Save it before %2?")
                  .arg(name, before))) {
    case UnsavedChoice::Save:
        return Commands_->SaveRecord();
    case UnsavedChoice::Discard:
        return true;
    case UnsavedChoice::Cancel:
        break;
    }
    return false;
}

bool TPellomarMain::WMDropFiles(const QMimeData& drop) {
    for (const QUrl& url : drop.urls()) {
        if (url.isLocalFile()) {
            OpenWad(url.toLocalFile());
            return true;
        }
    }
    return false;
}

void TPellomarMain::dragEnterEvent(QDragEnterEvent* event) {
    if (Busy_ || !event->mimeData()->hasUrls())
        return;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            event->acceptProposedAction();
            return;
        }
    }
}

void TPellomarMain::dropEvent(QDropEvent* event) {
    if (!Busy_ && WMDropFiles(*event->mimeData()))
        event->acceptProposedAction();
}

int TPellomarMain::TreeViewGetImageIndex(const QModelIndex& node) const { return Outline_->ImageIndex(node); }

void TPellomarMain::ReportError(const QString& text) { Platform_.ShowError(this, text); }

void TPellomarMain::ReportDone(const QString& text) { StatusBar->SetPanelText(1, QStringLiteral("  ") + text); }

void TPellomarMain::InspectRecord(std::optional<OutlineNeed>* fullOutline) {
    Inspector_->InspectRecord([this, fullOutline] { return Session_->Check(fullOutline); });
}

void TPellomarMain::contextMenuEvent(QContextMenuEvent* event) { Commands_->ContextMenu(*event); }

void TPellomarMain::PopupMenuPopup(const QModelIndex& reported) { Commands_->PopupMenuPopup(reported); }

void TPellomarMain::MenuItemClick(QAction* sender) { Commands_->MenuItemClick(sender); }
