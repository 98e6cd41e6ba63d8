// Creation of the window and its components, start-up, close, and every way
// of opening a WAD (command line, open dialog, drop), all ending in OpenWad.
#include "window/Pellomar_Main.h"

#include "platform/FileDialogs.h"
#include "tree/OutlineModel.h"
#include "tree/OutlinePictureDelegate.h"
#include "window/PanelStatusBar.h"
#include "window/Pellomar_Attempt.h"
#include "window/Pictures.h"
#include "platform/PlatformServices.h"
#include "window/WadFileName.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace {

// The window as designed, at 96 dots per inch. The outer size 475x584
// includes a Windows frame of 4 pixels each side and a 25-pixel caption;
// Qt sizes the client area, so these are client sizes.
constexpr QPoint kDesignPlace(17, 26);
constexpr QSize kDesignClient(467, 555);
constexpr QSize kMinimumClient(467, 171);
constexpr int kStatusBarHeight = 21;
constexpr int kTreeTop = 48;
// Right-anchored components keep their distance from the client's right edge.
constexpr int kGroupRightGap = 467 - (40 + 389);
constexpr int kQuickLoadRightGap = 467 - 433;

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
    button->setFocusPolicy(Qt::NoFocus);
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
    Client_->installEventFilter(this);

    LoadFileSB = SpeedButton(Client_, LoadButtonPicture(), QStringLiteral("Load Wad File"));
    connect(LoadFileSB, &QToolButton::clicked, this, [this] { LoadDialog(); });
    QuickLoadSB = SpeedButton(Client_, QuickLoadButtonPicture(), QStringLiteral("Quick Wad Load"));
    QuickLoadSB->setCheckable(true);

    InFileG = new QGroupBox(QStringLiteral("Input Wad File"), Client_);
    PaintWith(InFileG, QPalette::Base);
    InFileT = new ElidedLabel(QStringLiteral("None"), InFileG);
    InFileT->setTextFormat(Qt::PlainText);
    SetFileLabel(QStringLiteral("None"), GreyTextColour());

    TreeView = new QTreeView(Client_);
    Model_ = new OutlineModel(Store_, this);
    TreeView->setModel(Model_);
    Pictures_ = new OutlinePictureDelegate(*TreeView, ImageList,
                                           [this](const QModelIndex& node) { return TreeViewGetImageIndex(node); });
    TreeView->setItemDelegate(Pictures_);
    TreeView->setFont(DesignFont(QStringLiteral("Courier New"), QFontDatabase::FixedFont));
    TreeView->setHeaderHidden(true);
    // The one column is sized to the widest line (FitColumnToLines), so the
    // tree scrolls sideways to lines deeper or longer than the view is wide.
    TreeView->header()->setStretchLastSection(false);
    TreeView->header()->setSectionResizeMode(QHeaderView::Fixed);
    TreeView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    TreeView->setUniformRowHeights(true);
    TreeView->setIndentation(19);
    TreeView->setRootIsDecorated(true);
    TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeView->setTextElideMode(Qt::ElideNone);
    TreeView->setIconSize(QSize(16, 16));
    // The whole window's context menu serves the tree as well.
    TreeView->setContextMenuPolicy(Qt::DefaultContextMenu);
    TreeView->installEventFilter(this);
    TreeView->viewport()->installEventFilter(this);
    ShowSelection(false);

    StatusBar = new PanelStatusBar(this, {144, 0});
    StatusBar->setFixedHeight(kStatusBarHeight);
    StatusBar->SetPanelText(0, kCredit);
    StatusBar->SetPanelText(1, kStartMessage);
    setStatusBar(StatusBar);

    CreatePopupMenu();
    CreateMenuBar();
    ConnectPreview();
    CreateInspectorTools();
    CreateGltfExport();
    CreateObjectCommands();

    const QString programFolder = QCoreApplication::applicationDirPath();
    OpenDialog = new WadFileDialog(this, QFileDialog::AcceptOpen, programFolder);
    SaveDialog = new WadFileDialog(this, QFileDialog::AcceptSave, programFolder);
    ExportDialog = new WadFileDialog(this, QFileDialog::AcceptSave, programFolder, QStringLiteral("Text files (*.txt)"));
    for (WadFileDialog* dialog : {OpenDialog, SaveDialog})
        connect(dialog, &QFileDialog::directoryEntered, this, [this](const QString& folder) { FolderChange(folder); });

    setMinimumSize(kMinimumClient);
    resize(kDesignClient);
    move(kDesignPlace);
    PlaceComponents(Client_->size());
}

void TPellomarMain::PlaceComponents(QSize client) {
    const int width = client.width();
    LoadFileSB->setGeometry(8, 13, 28, 28);
    InFileG->setGeometry(40, 8, width - 40 - kGroupRightGap, 33);
    InFileT->setGeometry(16, 16, InFileG->width() - 24, InFileG->height() - 18);
    QuickLoadSB->setGeometry(width - kQuickLoadRightGap, 13, 28, 28);
    int bottom = client.height();
    for (auto below = BelowTree_.crbegin(); below != BelowTree_.crend(); ++below) {
        if ((*below)->isHidden())
            continue;
        const int height = (*below)->sizeHint().height();
        bottom -= height;
        (*below)->setGeometry(0, bottom, width, height);
    }
    TreeView->setGeometry(0, kTreeTop, width, std::max(0, bottom - kTreeTop));
}

void TPellomarMain::PlaceComponents() { PlaceComponents(Client_->size()); }

bool TPellomarMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Client_ && event->type() == QEvent::Resize)
        PlaceComponents(static_cast<QResizeEvent*>(event)->size());
    if (watched == TreeView && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        ShowSelection(event->type() == QEvent::FocusIn);
    if (TreeView && watched == TreeView->viewport() && event->type() == QEvent::Resize)
        FitColumnToLines();
    if (watched == TreeView && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Asterisk) {
        // The view's own expand-all would open every line below, however many.
        if (TreeView->currentIndex().isValid())
            ExpandBelow(TreeView->currentIndex());
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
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

void TPellomarMain::ReportDone(const QString& text) { StatusBar->SetPanelText(1, QStringLiteral("  ") + text); }

// The selected row is marked only while the tree has the keyboard focus;
// otherwise it is drawn like any other row (its picture still says selected).
void TPellomarMain::ShowSelection(bool shown) {
    const QPalette system = QApplication::palette();
    QPalette palette = TreeView->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, system.color(group, shown ? QPalette::Highlight : QPalette::Base));
        palette.setColor(group, QPalette::HighlightedText,
                         system.color(group, shown ? QPalette::HighlightedText : QPalette::Text));
    }
    TreeView->setPalette(palette);
}

void TPellomarMain::ClearOutline() {
    Model_->Detach();
    Store_.Clear();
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
                ClearOutline();
                FreeWad(Wad);
                WadEditable = false;
                ForgetInspection();
                ShowStatus(StatusCode::InvalidFile);
                return;
            }
            // Into a record of its own: a file that fails to load leaves the
            // WAD shown, and its unsaved changes, as they were.
            TWad loaded;
            InitWad(loaded);
            const bool success =
                InFileStep(CorePath(path), FileStep::Open, [&] { return LoadWad(loaded, CorePath(path)); });
            ClearOutline();
            std::swap(Wad, loaded);
            FreeWad(loaded);
            SetShownFile(path);
            SetFileLabel(path, WindowTextColour());
            // The WAD shown names the next save and dump, however it was opened.
            OpenDialog->SetFileName(path);
            InspectRecord();
            if (success && Wad.MovableCount == 1 && Wad.StaticMeshCount == 0) {
                WadEditable = true;
                ShowStatus(StatusCode::Empty);
            } else {
                WadEditable = false;
                ShowStatus(StatusCode::MultipleObjects);
                QuickLoadSB->setChecked(true);
            }
            outlining = true;
            BuildOutline();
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
        return SaveRecord();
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

int TPellomarMain::TreeViewGetImageIndex(const QModelIndex& node) const {
    return Model_->hasChildren(node) && !TreeView->isExpanded(node) ? 1 : 2;
}

int TPellomarMain::PictureOf(const QModelIndex& node) const { return Pictures_->PictureIndex(node); }

void TPellomarMain::ReportError(const QString& text) { Platform_.ShowError(this, text); }
