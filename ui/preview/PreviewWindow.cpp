/*
 * Builds the preview's widgets, wires them to the subject being shown, and answers the mouse and
 * keyboard. Picker and slider signals lead to the methods that load an object or animation or move
 * to a frame, and the handlers that Filling_ guards do nothing while it is set. Drawing options
 * take one path, SetViewOptions, which keeps the menu, the settings file and the view in step.
 * Construction order matters: controls, then the menu that refers to them, then the layout that
 * places both, and the signals before the first fill.
 */
#include "preview/PreviewWindow.h"

#include "preview/PlaybackTexts.h"
#include "preview/PreviewKeys.h"
#include "preview/PreviewView.h"
#include "preview/SearchablePicker.h"
#include "preview/TextureView.h"
#include "preview/WrappingRow.h"

#include "pose/Textures.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QSplitter>
#include <QTimer>
#include <QToolTip>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Tooltips take their key names from the same KeyOf that sets the shortcuts, so the two agree when
// a key changes.
QString KeyName(PreviewKey use) { return QKeySequence(KeyOf(use)).toString(QKeySequence::NativeText); }

// A width that holds every text a control will show, so that nothing beside
// it moves when its text changes.
int WidestText(const QWidget& widget, std::initializer_list<QString> texts) {
    // Measured in the widget's own font as it is now; a font set later would need a new
    // measurement.
    int widest = 0;
    for (const QString& text : texts) widest = std::max(widest, widget.fontMetrics().horizontalAdvance(text));
    return widest;
}

} // namespace

PreviewWindow::PreviewWindow(const TWad& wad, PendingRepairs pending, QWidget* parent,
                             PreviewSubject::MeshBudget meshBudget)
    : QWidget(parent), Wad_(wad), Pending_(std::move(pending)), MeshBudget_(std::move(meshBudget)) {
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(QStringLiteral("Preview"));
    // Loaded before CreateViewMenu, which ticks its items from Options_.
    Options_ = LoadViewOptions();
    CreateControls();
    CreateViewMenu();
    LayOut();
    View->SetOptions(Options_.Render());
    // Without tracking, Qt sends move events only while a button is held, and the event filter
    // reacts only when none is.
    View->setMouseTracking(true);
    View->installEventFilter(this);

    Timer_ = new QTimer(this);
    // Qt's default coarse timer may be off by about 5 percent, which would show as uneven
    // playback.
    Timer_->setTimerType(Qt::PreciseTimer);
    // The speed picker got its first row before its signal was connected, so the starting speed
    // has to be set by hand.
    SetSpeed(1);
    connect(Timer_, &QTimer::timeout, this, [this] { Tick(); });
    connect(PlayButton, &QToolButton::toggled, this, [this](bool on) { SetPlaying(on); });
    // A value equal to Frame_ is ignored, so putting the slider on the frame already shown does
    // not set that frame again.
    connect(FrameSlider, &QSlider::valueChanged, this, [this](int v) {
        if (!Filling_ && v != Frame_) SetFrame(v);
    });
    // The list holds the movables first and the static meshes after them: with 10 movables, row 12
    // is static mesh 2. Row -1 means that nothing is selected, as after the list is cleared.
    connect(ObjectPicker, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (Filling_ || row < 0) return;
        const std::int32_t movables = PreviewSubject::MovableCount(Wad_);
        if (row < movables) ShowMovable(row);
        else ShowStatic(row - movables);
    });
    // The index comes from the item's data and not from its row, so this list need not hold every
    // movable.
    connect(MeshesPicker, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (!Filling_ && row >= 0) ShowMeshesOf(MeshesPicker->itemData(row).toInt());
    });
    // The picker's rows must stay in the order of Animations(); the entry at that row supplies the
    // global index LoadAnimation expects.
    connect(AnimationPicker, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (Filling_ || row < 0) return;
        LoadAnimation(Subject_.Animations()[std::size_t(row)].Index);
        SetFrame(Subject_.FirstFrame());
    });
    connect(SpeedPicker, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (row >= 0) SetSpeed(kSpeeds[row]);
    });

    // Comes last, when the widgets exist and the signals are connected.
    WadChanged();
}

// Creates the widgets without connecting the pickers, slider or play button, so the initial rows
// set here trigger no loading. The constructor connects them afterwards.
void PreviewWindow::CreateControls() {
    Views = new QSplitter(Qt::Horizontal, this);
    View = new PreviewView(Views);
    // Small enough that the docked preview and its controls fit a small
    // screen (or a scale factor of 2) with the outline beside them.
    View->setMinimumSize(160, 120);
    Textures = new TextureView(Views);
    Views->addWidget(View);
    Views->addWidget(Textures);
    // Keeps the splitter handle from squeezing either view down to nothing.
    Views->setChildrenCollapsible(false);
    // Matches the Textures action, which starts unchecked and shows this view when it is toggled.
    Textures->hide();

    ObjectPicker = new QComboBox(this);
    ObjectPicker->setToolTip(QStringLiteral("The movable or static mesh shown; type to search"));
    MakeSearchable(*ObjectPicker, QStringLiteral("Object"));
    MeshesPicker = new QComboBox(this);
    MeshesPicker->setToolTip(QStringLiteral("Meshes from: draw the movable's rig and animation with the meshes of "
                                            "another movable that has as many"));
    AnimationPicker = new QComboBox(this);
    AnimationPicker->setToolTip(QStringLiteral("The animation played; type a number or a state to search"));
    MakeSearchable(*AnimationPicker, QStringLiteral("Animation"));
    for (QComboBox* picker : {ObjectPicker, MeshesPicker, AnimationPicker}) {
        // Wide enough for the longest line, whatever is listed: the row stays still.
        picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        picker->setMinimumContentsLength(16);
        picker->setMaxVisibleItems(20);
    }

    FrameSlider = new QSlider(Qt::Horizontal, this);
    FrameSlider->setTickPosition(QSlider::TicksBelow);
    FrameSlider->setMinimumWidth(160);
    FrameSlider->setToolTip(QStringLiteral("Frame, by the animation's own numbers; a tick at every keyframe"));
    PlayButton = new QToolButton(this);
    PlayButton->setCheckable(true);
    PlayButton->setToolTip(QStringLiteral("Play or pause (%1)").arg(KeyName(PreviewKey::PlayPause)));
    PlayButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Both captions are measured and the wider one fixes the width, so the button keeps its size
    // when its text changes. Play is set last because playback has not started yet.
    PlayButton->setText(QStringLiteral("Pause"));
    const int pauseWidth = PlayButton->sizeHint().width();
    PlayButton->setText(QStringLiteral("Play"));
    PlayButton->setFixedWidth(std::max(pauseWidth, PlayButton->sizeHint().width()));
    PlayButton->setFocusPolicy(Qt::StrongFocus);

    SpeedPicker = new QComboBox(this);
    SpeedPicker->setToolTip(QStringLiteral("Playing speed; 1\u00D7 is the game's 30 ticks a second"));
    // Rows follow kSpeeds one for one, since the speed handler uses the row as an index into it.
    for (double speed : kSpeeds) SpeedPicker->addItem(QStringLiteral("%1\u00D7").arg(speed));
    SpeedPicker->setCurrentIndex(kGameSpeedRow);
    AtEndPicker = new QComboBox(this);
    AtEndPicker->setToolTip(QStringLiteral("At FrameEnd: stop, start over, or go on into the animation's "
                                           "NextAnimation at its NextFrame, as the game does"));
    // The rows must stand in the order of the AtEnd values, because the line below uses a value as
    // a row number.
    AtEndPicker->addItems({QStringLiteral("Stop at the end"), QStringLiteral("Loop"),
                           QStringLiteral("Go on to NextAnimation")});
    AtEndPicker->setCurrentIndex(int(AtEnd::Loop));

    FrameLabel = new QLabel(this);
    // 65535 is the largest 16-bit number, so five digits are reserved for each of the three
    // values.
    FrameLabel->setFixedWidth(WidestText(*FrameLabel, {FrameText(65535, 65535, 65535)}));
    ProblemLabel = new QLabel(this);
    ProblemLabel->setWordWrap(true);
    // Lets the user select a problem's text and copy it.
    ProblemLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette red = ProblemLabel->palette();
    red.setColor(QPalette::WindowText, QColor(180, 30, 20));
    ProblemLabel->setPalette(red);
    NoteLabel = new QLabel(this);
    NoteLabel->setWordWrap(true);
    NoteLabel->setVisible(false);
}

// Needs Options_ loaded and Textures created. Each drawing item, when triggered, copies the
// current options, changes its part and hands the result to SetViewOptions, so the other choices
// are kept.
void PreviewWindow::CreateViewMenu() {
    // Named by what it holds: the View menu's "Preview" is the command that opens it.
    ViewMenu = new QMenu(QStringLiteral("Preview &Drawing"), this);
    // An action group is exclusive by default, so checking one shading unchecks the other two.
    Shadings_ = new QActionGroup(this);
    const struct {
        ViewMode Shading;
        QString Text;
        PreviewKey Key;
    } shadings[] = {{ViewMode::Textured, QStringLiteral("&Textured"), PreviewKey::Textured},
                    {ViewMode::Flat, QStringLiteral("&Flat-shaded"), PreviewKey::FlatShaded},
                    {ViewMode::Wire, QStringLiteral("&Wireframe"), PreviewKey::Wireframe}};
    for (const auto& s : shadings) {
        QAction* item = ViewMenu->addAction(s.Text);
        item->setCheckable(true);
        item->setChecked(Options_.Shading == s.Shading);
        item->setShortcut(KeyOf(s.Key));
        // SetViewOptions finds the item to check by comparing this number with the chosen shading.
        item->setData(int(s.Shading));
        Shadings_->addAction(item);
        // The signal is triggered and not toggled because setChecked does not emit it.
        // SetViewOptions can therefore update the check marks without being called again from
        // here.
        connect(item, &QAction::triggered, this, [this, shading = s.Shading] {
            PreviewViewOptions options = Options_;
            options.Shading = shading;
            SetViewOptions(options);
        });
    }
    ViewMenu->addSeparator();
    SkeletonItem_ = ViewMenu->addAction(QStringLiteral("&Skeleton"));
    SkeletonItem_->setShortcut(KeyOf(PreviewKey::Skeleton));
    BoxItem_ = ViewMenu->addAction(QStringLiteral("&Box"));
    BoxItem_->setShortcut(KeyOf(PreviewKey::Box));
    for (QAction* item : {SkeletonItem_, BoxItem_}) {
        item->setCheckable(true);
        // Qt flips a checkable action before it emits triggered, so isChecked already gives the
        // new state. One handler serves both items by reading both.
        connect(item, &QAction::triggered, this, [this] {
            PreviewViewOptions options = Options_;
            options.Skeleton = SkeletonItem_->isChecked();
            options.Box = BoxItem_->isChecked();
            SetViewOptions(options);
        });
    }
    // Done after the connections without harm: setChecked emits no triggered signal, so nothing is
    // saved at startup.
    SkeletonItem_->setChecked(Options_.Skeleton);
    BoxItem_->setChecked(Options_.Box);
    ViewMenu->addSeparator();
    QAction* textures = ViewMenu->addAction(QStringLiteral("Te&xtures"));
    textures->setCheckable(true);
    textures->setShortcut(KeyOf(PreviewKey::Textures));
    textures->setToolTip(QStringLiteral("Shows the texture pages beside the view, with the shown object's "
                                        "rectangles outlined (%1)").arg(KeyName(PreviewKey::Textures)));
    // Here toggled is right, since the view must follow the check mark however it changes. This
    // connection comes before the next one and Qt calls slots in that order, so the view has been
    // shown by the time its place is reset.
    connect(textures, &QAction::toggled, Textures, &QWidget::setVisible);
    // Opened, the view starts at the shown object's pages, not at page 0:
    // placed once the layout has given it its size.
    connect(textures, &QAction::toggled, this, [this](bool on) {
        if (!on) return;
        TexturePlace_ = {};
        QTimer::singleShot(0, this, [this] { PlaceTextures(); });
    });
    TexturesButton = new QToolButton(this);
    // The button takes its text, tooltip and check mark from the action, so button and menu item
    // always agree.
    TexturesButton->setDefaultAction(textures);
    TexturesButton->setFocusPolicy(Qt::StrongFocus);
    // The keys work wherever the focus is inside the preview; a picker's
    // text field keeps the digits and letters typed into it.
    for (QAction* item : ViewMenu->actions()) {
        // This shortcut context counts from the widget that owns the action, which is why each
        // item is also added to the window and not left to the menu alone. Separators pass through
        // the loop too, but have no shortcut.
        item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(item);
    }

    ViewButton = new QToolButton(this);
    ViewButton->setText(QStringLiteral("View"));
    ViewButton->setToolTip(QStringLiteral("View modes: textured (%1), flat-shaded (%2), wireframe (%3), skeleton (%4), box (%5)")
                               .arg(KeyName(PreviewKey::Textured), KeyName(PreviewKey::FlatShaded),
                                    KeyName(PreviewKey::Wireframe), KeyName(PreviewKey::Skeleton), KeyName(PreviewKey::Box)));
    ViewButton->setMenu(ViewMenu);
    ViewButton->setPopupMode(QToolButton::InstantPopup);
    ViewButton->setFocusPolicy(Qt::StrongFocus);

    // Filled by the main window, whose commands these are.
    ObjectMenu = new QMenu(QStringLiteral("Object"), this);
    ObjectButton = new QToolButton(this);
    ObjectButton->setText(QStringLiteral("Object"));
    ObjectButton->setToolTip(QStringLiteral("Export or extract the object shown"));
    ObjectButton->setMenu(ObjectMenu);
    ObjectButton->setPopupMode(QToolButton::InstantPopup);
    ObjectButton->setFocusPolicy(Qt::StrongFocus);
}

// Runs after both Create methods, as it places widgets from each. The numbers passed to AddWidget
// are stretch shares, so the object and animation pickers get 3 parts to the mesh picker's 2.
void PreviewWindow::LayOut() {
    // Each row of controls is one line where the dock is wide enough, and
    // wraps where it is not (a narrow screen, a scale factor of 2): the
    // dock's minimum width is that of its widest control, not of a row.
    using Next = WrappingRow::Next;
    auto* pickers = new WrappingRow;
    pickers->AddWidget(ObjectPicker, 3);
    pickers->AddWidget(new QLabel(QStringLiteral("Meshes from"), this), 0, Next::SameLine);
    pickers->AddWidget(MeshesPicker, 2);
    pickers->AddWidget(AnimationPicker, 3);
    auto* playback = new WrappingRow;
    playback->AddWidget(PlayButton, 0, Next::SameLine);
    playback->AddWidget(FrameSlider, 1);
    playback->AddWidget(FrameLabel);
    auto* options = new WrappingRow;
    options->AddWidget(new QLabel(QStringLiteral("Speed"), this), 0, Next::SameLine);
    options->AddWidget(SpeedPicker);
    options->AddWidget(AtEndPicker);
    options->AddStretch();
    options->AddWidget(ViewButton, 0, Next::SameLine);
    options->AddWidget(TexturesButton, 0, Next::SameLine);
    options->AddWidget(ObjectButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    // The messages sit between the view and the controls: when they come and
    // go the view changes height, the controls stay where they are.
    layout->addWidget(Views, 1);
    layout->addWidget(ProblemLabel);
    layout->addWidget(NoteLabel);
    // Adding the rows to the window's layout also hands over their ownership, so nothing here
    // deletes them.
    layout->addLayout(pickers);
    layout->addLayout(playback);
    layout->addLayout(options);

    // Each call puts its second widget right after its first, so the pairs must form one chain and
    // run in this order. A new control has to be linked in at its place, with the following pair
    // starting from it.
    setTabOrder(View, Textures);
    setTabOrder(Textures, ObjectPicker);
    setTabOrder(ObjectPicker, MeshesPicker);
    setTabOrder(MeshesPicker, AnimationPicker);
    setTabOrder(AnimationPicker, PlayButton);
    setTabOrder(PlayButton, FrameSlider);
    setTabOrder(FrameSlider, SpeedPicker);
    setTabOrder(SpeedPicker, AtEndPicker);
    setTabOrder(AtEndPicker, ViewButton);
    setTabOrder(ViewButton, TexturesButton);
    setTabOrder(TexturesButton, ObjectButton);
}

// The one place where Options_ changes after construction. The check marks are set again even when
// a menu item made the change, so a caller outside the menu gets the same result, and each change
// is saved at once.
void PreviewWindow::SetViewOptions(const PreviewViewOptions& options) {
    Options_ = options;
    for (QAction* item : Shadings_->actions()) item->setChecked(item->data().toInt() == int(options.Shading));
    SkeletonItem_->setChecked(options.Skeleton);
    BoxItem_->setChecked(options.Box);
    SaveViewOptions(options);
    View->SetOptions(options.Render());
}

// Builds the hover text from up to three parts: the polygon, its texture entry and what is wrong
// with that entry. Empty when no polygon lies under the point, which the event filter takes as the
// sign to hide the tooltip.
QString PreviewWindow::PolygonAt(QPoint at) const {
    const std::optional<PreviewHit> hit = View->HitAt(at);
    if (!hit) return {};
    // A negative mesh number means that there is no mesh to name, so the text gives the polygon
    // alone, as in "Polygon 5" instead of "Mesh 2, polygon 5".
    const QString polygon = hit->Mesh >= 0 ? QStringLiteral("Mesh %1, polygon %2").arg(hit->Mesh).arg(hit->Polygon)
                                           : QStringLiteral("Polygon %1").arg(hit->Polygon);
    if (!hit->Texture) return polygon;
    const PolygonTexture& texture = *hit->Texture;
    // An entry past the table has no rectangle to describe, so only its number and the fault are
    // given. Other faults still have one, and are appended to the full text below.
    if (texture.Fault == TextureFault::EntryPastTable)
        return QStringLiteral("%1: texture %2: %3").arg(polygon).arg(texture.Entry).arg(QLatin1String(TextureFaultText(texture.Fault)));
    QString text = QStringLiteral("%1: %2").arg(polygon, TextureEntryText(texture.Entry, texture.Rectangle));
    if (texture.Fault != TextureFault::None) text += QStringLiteral(": ") + QLatin1String(TextureFaultText(texture.Fault));
    return text;
}

// Watches the view's mouse moves without consuming them: the result comes from the base class, so
// the view still receives each event for its own use.
bool PreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == View && event->type() == QEvent::MouseMove) {
        const auto* move = static_cast<QMouseEvent*>(event);
        // With a button held the user is dragging the view, so the tooltip and the marked entry
        // are left as they were.
        if (move->buttons() == Qt::NoButton) {
            const QPoint at = move->position().toPoint();
            const std::optional<PreviewHit> hit = View->HitAt(at);
            // Passing -1 means no entry, both off the object and on a polygon without a texture.
            Textures->MarkEntry(hit && hit->Texture ? hit->Texture->Entry : -1);
            const QString text = PolygonAt(at);
            if (text.isEmpty()) QToolTip::hideText();
            else QToolTip::showText(move->globalPosition().toPoint(), text, View);
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString PreviewWindow::Problem() const { return Problem_; }

// The label itself stores the note, so there is no second copy to keep in step.
QString PreviewWindow::Note() const { return NoteLabel->text(); }

void PreviewWindow::SetNote(const QString& note) {
    NoteLabel->setText(note);
    // A hidden label takes no room in the layout, so an empty note leaves its height to the view.
    NoteLabel->setVisible(!note.isEmpty());
}


// A key arrives here when the focused child has not used it. Only the key code is compared, so
// modifiers make no difference. A key that matches none of the four goes to the base class, and
// the early return keeps it from being accepted here, so a parent widget can still handle it.
void PreviewWindow::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (IsKeyOf(PreviewKey::PlayPause, key)) SetPlaying(!Playing());
    else if (IsKeyOf(PreviewKey::PreviousKeyframe, key)) StepKeyframe(-1);
    else if (IsKeyOf(PreviewKey::NextKeyframe, key)) StepKeyframe(+1);
    else if (IsKeyOf(PreviewKey::HomeView, key)) View->ResetView();
    else return QWidget::keyPressEvent(event);
    event->accept();
}
