// The main window (TPellomarMain): its components and parts, made and laid
// out, and the handlers it passes on to them.
#include "window/Pellomar_Main.h"

#include "commands/WindowCommands.h"
#include "inspector/FindBar.h"
#include "inspector/Inspector.h"
#include "inspector/ProblemsPanel.h"
#include "platform/FileDialogs.h"
#include "platform/PlatformServices.h"
#include "preview/PreviewDock.h"
#include "preview/PreviewPlace.h"
#include "session/RenderOperation.h"
#include "session/WadSession.h"
#include "tree/OutlineView.h"
#include "window/CommandSide.h"
#include "window/PanelStatusBar.h"
#include "window/Pictures.h"
#include "window/ShownFileWatch.h"
#include "base/WadFileName.h"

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
    connect(QuickLoadSB, &QToolButton::toggled, this, [this](bool on) { QuickLoadSwitched(on); });
    QuickLoadSwitched(false);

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
    Inspector_ = new ::Inspector(Client_, *Outline_, Wad, *Session_, [this](const std::string& record, std::int64_t index) {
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

    Watch_ = new ShownFileWatch(this);
    connect(Watch_, &ShownFileWatch::Changed, this, [this] { ShownFileChanged(); });

    CommandSide_ = std::make_unique<CommandSide>(*this);
    Commands_ = new WindowCommands(*CommandSide_);
    Designed_ = Commands_;
    CreatePreview();
    CreateEditCommands();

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
    // Whether the record holds the outline's repairs is the session's to say.
    needs.PendingRepairs = [this] { return Session_->PendingRepairs(); };
    // A movable's meshes are measured as the render measures them.
    needs.MeshBudget = [this](const std::string& what, std::uint64_t bytes) {
        SessionMeshBudget(*Session_)(what, bytes);
    };
    needs.Dock = [this](PreviewDock* dock) { AddDock(dock, Qt::RightDockWidgetArea); };
    needs.ExportGltf = [this](ObjectRef object, std::optional<std::int64_t> meshesFrom) {
        Commands_->ExportGltfCommand(object, meshesFrom);
    };
    needs.ExtractObject = [this](ObjectRef object) { Commands_->ExtractObjectCommand(object); };
    needs.ImportAnimation = [this](ObjectRef object) { Commands_->ImportAnimationCommand(object); };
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

void TPellomarMain::SetFileLabel(const QString& text, const QColor& colour) {
    for (QWidget* widget : {static_cast<QWidget*>(InFileG), static_cast<QWidget*>(InFileT)}) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::WindowText, colour);
        widget->setPalette(palette);
    }
    InFileT->setText(text);
}

int TPellomarMain::TreeViewGetImageIndex(const QModelIndex& node) const { return Outline_->ImageIndex(node); }

void TPellomarMain::ReportError(const QString& text) { Platform_.ShowError(this, text); }

void TPellomarMain::ReportDone(const QString& text) { StatusBar->SetPanelText(1, QStringLiteral("  ") + text); }

void TPellomarMain::contextMenuEvent(QContextMenuEvent* event) { Commands_->ContextMenu(*event); }

void TPellomarMain::PopupMenuPopup(const QModelIndex& reported) { Commands_->PopupMenuPopup(reported); }

void TPellomarMain::MenuItemClick(QAction* sender) { Commands_->MenuItemClick(sender); }
