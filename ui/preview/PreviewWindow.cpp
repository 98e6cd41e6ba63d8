#include "preview/PreviewWindow.h"

#include "preview/PreviewKeys.h"
#include "preview/PreviewView.h"
#include "preview/SearchablePicker.h"
#include "preview/TexturePageImages.h"
#include "preview/TextureView.h"
#include "preview/WrappingRow.h"

#include "pose/Textures.h"

#include "wad/RepairedWad.h"
#include "wad/Wad.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QSplitter>
#include <QTimer>
#include <QToolTip>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

QString MovableLabel(const TWad& wad, std::int32_t m) {
    const TWadMovable& movable = wad.Movables[std::size_t(m)];
    return QStringLiteral("Movable %1 (object %2, %3 meshes)").arg(m).arg(movable.ObjectId).arg(movable.NumMeshes);
}

QString StaticLabel(const TWad& wad, std::int32_t s) {
    return QStringLiteral("Static %1 (object %2)").arg(s, 2, 10, QLatin1Char('0')).arg(wad.StaticMeshes[std::size_t(s)].IdObj);
}

QString AnimationLabel(const PreviewAnimationInfo& a) {
    return QStringLiteral("Animation %1 (state %2, %3 keyframes)").arg(a.Index).arg(a.StateId).arg(a.Keyframes);
}

QString FrameText(std::int32_t frame, std::int32_t first, std::int32_t last) {
    return QStringLiteral("Frame %1 of %2 to %3").arg(frame).arg(first).arg(last);
}

QString KeyName(PreviewKey use) { return QKeySequence(KeyOf(use)).toString(QKeySequence::NativeText); }

constexpr double kSpeeds[] = {0.25, 0.5, 1, 2, 4};
constexpr int kGameSpeedRow = 2;

// A width that holds every text a control will show, so that nothing beside
// it moves when its text changes.
int WidestText(const QWidget& widget, std::initializer_list<QString> texts) {
    int widest = 0;
    for (const QString& text : texts) widest = std::max(widest, widget.fontMetrics().horizontalAdvance(text));
    return widest;
}

} // namespace

PreviewWindow::PreviewWindow(const TWad& wad, PendingRepairs pending, QWidget* parent)
    : QWidget(parent), Wad_(wad), Pending_(std::move(pending)) {
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(QStringLiteral("Preview"));
    Options_ = LoadViewOptions();
    CreateControls();
    CreateViewMenu();
    LayOut();
    View->SetOptions(Options_.Render());
    View->setMouseTracking(true);
    View->installEventFilter(this);

    Timer_ = new QTimer(this);
    Timer_->setTimerType(Qt::PreciseTimer);
    SetSpeed(1);
    connect(Timer_, &QTimer::timeout, this, [this] { Tick(); });
    connect(PlayButton, &QToolButton::toggled, this, [this](bool on) { SetPlaying(on); });
    connect(FrameSlider, &QSlider::valueChanged, this, [this](int v) {
        if (!Filling_ && v != Frame_) SetFrame(v);
    });
    connect(ObjectPicker, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (Filling_ || row < 0) return;
        const std::int32_t movables = PreviewSubject::MovableCount(Wad_);
        if (row < movables) ShowMovable(row);
        else ShowStatic(row - movables);
    });
    connect(MeshesPicker, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (!Filling_ && row >= 0) ShowMeshesOf(MeshesPicker->itemData(row).toInt());
    });
    connect(AnimationPicker, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (Filling_ || row < 0) return;
        LoadAnimation(Subject_.Animations()[std::size_t(row)].Index);
        SetFrame(Subject_.FirstFrame());
    });
    connect(SpeedPicker, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (row >= 0) SetSpeed(kSpeeds[row]);
    });

    WadChanged();
}

void PreviewWindow::CreateControls() {
    Views = new QSplitter(Qt::Horizontal, this);
    View = new PreviewView(Views);
    // Small enough that the docked preview and its controls fit a small
    // screen (or a scale factor of 2) with the outline beside them.
    View->setMinimumSize(160, 120);
    Textures = new TextureView(Views);
    Views->addWidget(View);
    Views->addWidget(Textures);
    Views->setChildrenCollapsible(false);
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
    PlayButton->setText(QStringLiteral("Pause"));
    const int pauseWidth = PlayButton->sizeHint().width();
    PlayButton->setText(QStringLiteral("Play"));
    PlayButton->setFixedWidth(std::max(pauseWidth, PlayButton->sizeHint().width()));
    PlayButton->setFocusPolicy(Qt::StrongFocus);

    SpeedPicker = new QComboBox(this);
    SpeedPicker->setToolTip(QStringLiteral("Playing speed; 1\u00D7 is the game's 30 ticks a second"));
    for (double speed : kSpeeds) SpeedPicker->addItem(QStringLiteral("%1\u00D7").arg(speed));
    SpeedPicker->setCurrentIndex(kGameSpeedRow);
    AtEndPicker = new QComboBox(this);
    AtEndPicker->setToolTip(QStringLiteral("At FrameEnd: stop, start over, or go on into the animation's "
                                           "NextAnimation at its NextFrame, as the game does"));
    AtEndPicker->addItems({QStringLiteral("Stop at the end"), QStringLiteral("Loop"),
                           QStringLiteral("Go on to NextAnimation")});
    AtEndPicker->setCurrentIndex(int(AtEnd::Loop));

    FrameLabel = new QLabel(this);
    FrameLabel->setFixedWidth(WidestText(*FrameLabel, {FrameText(65535, 65535, 65535)}));
    ProblemLabel = new QLabel(this);
    ProblemLabel->setWordWrap(true);
    ProblemLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette red = ProblemLabel->palette();
    red.setColor(QPalette::WindowText, QColor(180, 30, 20));
    ProblemLabel->setPalette(red);
    NoteLabel = new QLabel(this);
    NoteLabel->setWordWrap(true);
    NoteLabel->setVisible(false);
}

void PreviewWindow::CreateViewMenu() {
    ViewMenu = new QMenu(QStringLiteral("Pre&view"), this);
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
        item->setData(int(s.Shading));
        Shadings_->addAction(item);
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
        connect(item, &QAction::triggered, this, [this] {
            PreviewViewOptions options = Options_;
            options.Skeleton = SkeletonItem_->isChecked();
            options.Box = BoxItem_->isChecked();
            SetViewOptions(options);
        });
    }
    SkeletonItem_->setChecked(Options_.Skeleton);
    BoxItem_->setChecked(Options_.Box);
    ViewMenu->addSeparator();
    QAction* textures = ViewMenu->addAction(QStringLiteral("Te&xtures"));
    textures->setCheckable(true);
    textures->setShortcut(KeyOf(PreviewKey::Textures));
    textures->setToolTip(QStringLiteral("Shows the texture pages beside the view, with the shown object's "
                                        "rectangles outlined (%1)").arg(KeyName(PreviewKey::Textures)));
    connect(textures, &QAction::toggled, Textures, &QWidget::setVisible);
    TexturesButton = new QToolButton(this);
    TexturesButton->setDefaultAction(textures);
    TexturesButton->setFocusPolicy(Qt::StrongFocus);
    // The keys work wherever the focus is inside the preview; a picker's
    // text field keeps the digits and letters typed into it.
    for (QAction* item : ViewMenu->actions()) {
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
    layout->addLayout(pickers);
    layout->addLayout(playback);
    layout->addLayout(options);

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

void PreviewWindow::FillObjects() {
    Filling_ = true;
    ObjectPicker->clear();
    const std::int32_t movables = PreviewSubject::MovableCount(Wad_);
    const std::int32_t statics = PreviewSubject::StaticCount(Wad_);
    for (std::int32_t m = 0; m < movables; ++m) ObjectPicker->addItem(MovableLabel(Wad_, m));
    for (std::int32_t s = 0; s < statics; ++s) ObjectPicker->addItem(StaticLabel(Wad_, s));
    Filling_ = false;
}

void PreviewWindow::FillTextures() {
    if (!Wad_.Loaded || !HasTextureFacts(Wad_)) {
        Textures->SetTextures({}, {});
        return;
    }
    std::vector<TextureEntry> table;
    table.reserve(Wad_.Textures.size());
    for (const TWadTexture& entry : Wad_.Textures) table.push_back(ReadTextureEntry(entry));
    Textures->SetTextures(TexturePageImages(Wad_), std::move(table));
}

void PreviewWindow::OutlineObjectTextures() {
    std::vector<std::int32_t> entries;
    const auto add = [&entries](const DecodedMesh& mesh) {
        for (const MeshPolygon& polygon : mesh.Polygons)
            entries.push_back(DecodeTextureWord(polygon.Texture, polygon.Corners).Entry);
    };
    for (const DecodedMesh& mesh : Subject_.Meshes().Distinct) add(mesh);
    if (const DecodedMesh* mesh = Subject_.StaticMesh()) add(*mesh);
    Textures->SetOutlined(std::move(entries));
}

void PreviewWindow::ShowTextureEntry(std::int32_t entry) {
    TexturesButton->defaultAction()->setChecked(true);
    Textures->ShowEntry(entry);
}

void PreviewWindow::ShowTexturePage(std::int32_t page) {
    TexturesButton->defaultAction()->setChecked(true);
    Textures->ShowPage(page);
}

void PreviewWindow::FillMeshDonors() {
    Filling_ = true;
    MeshesPicker->clear();
    MeshesPicker->addItem(QStringLiteral("its own"), -1);
    if (Subject_.Movable() >= 0)
        for (std::int32_t donor : PreviewSubject::MeshDonors(Wad_, Subject_.Movable()))
            MeshesPicker->addItem(MovableLabel(Wad_, donor), donor);
    MeshesPicker->setCurrentIndex(std::max(0, MeshesPicker->findData(Subject_.MeshesFrom())));
    Filling_ = false;
}

void PreviewWindow::WadChanged() {
    const PreviewObject object = Subject_.Object();
    const std::int32_t donor = Subject_.MeshesFrom();
    const PreviewAnimationInfo* shown = Subject_.Animation();
    const std::int32_t animation = shown ? shown->Index : -1;
    const std::int32_t frame = Frame_;
    FillObjects();
    FillTextures();
    const std::int32_t movables = PreviewSubject::MovableCount(Wad_);
    const std::int32_t statics = PreviewSubject::StaticCount(Wad_);
    SetNote({});
    if (movables + statics == 0) {
        SetPlaying(false);
        Subject_.Clear();
        FillMeshDonors();
        Filling_ = true;
        AnimationPicker->clear();
        Filling_ = false;
        Frame_ = 0;
        EnableControls();
        ShowFrame();
        return;
    }
    if (object.What == PreviewObject::Kind::Static && object.Index < statics) {
        LoadObject(object);
    } else {
        LoadObject(movables > 0 ? PreviewObject{PreviewObject::Kind::Movable, std::clamp(object.Index, 0, movables - 1)}
                                : PreviewObject{PreviewObject::Kind::Static, 0});
        // The meshes of the same other movable, while it still has as many.
        if (donor >= 0 && object == Subject_.Object() && MeshesPicker->findData(donor) > 0) ShowMeshesOf(donor);
        if (animation >= 0 && Subject_.HasRig() && Subject_.Rig().Animations.Contains(animation)) LoadAnimation(animation);
    }
    SetFrame(frame);
    FrameView();
}

void PreviewWindow::Suspend() { SetPlaying(false); }

void PreviewWindow::LoadObject(const PreviewObject& object) {
    if (object.What == PreviewObject::Kind::Movable) {
        const RepairedWad repaired(Wad_, Pending_ ? Pending_() : ListOutlineRepairs(Wad_));
        Subject_.LoadMovable(repaired.View(), object.Index);
    }
    else Subject_.LoadStatic(Wad_, object.Index);
    const std::int32_t row = object.What == PreviewObject::Kind::Movable
                                 ? object.Index
                                 : PreviewSubject::MovableCount(Wad_) + object.Index;
    Filling_ = true;
    ObjectPicker->setCurrentIndex(row);
    AnimationPicker->clear();
    for (const PreviewAnimationInfo& a : Subject_.Animations()) AnimationPicker->addItem(AnimationLabel(a));
    Filling_ = false;
    FillMeshDonors();
    if (!Subject_.Animations().empty()) LoadAnimation(Subject_.Animations().front().Index);
    OutlineObjectTextures();
    EnableControls();
}

void PreviewWindow::LoadAnimation(std::int32_t a) {
    const RepairedWad repaired(Wad_, Pending_ ? Pending_() : ListOutlineRepairs(Wad_));
    Subject_.LoadAnimation(repaired.View(), a);
    Filling_ = true;
    if (Subject_.HasRig()) AnimationPicker->setCurrentIndex(a - Subject_.Rig().Animations.First);
    FrameSlider->setRange(Subject_.FirstFrame(), Subject_.LastFrame());
    if (const PreviewAnimationInfo* info = Subject_.Animation()) FrameSlider->setTickInterval(info->FrameRate);
    Filling_ = false;
    EnableControls();
    FrameView();
}

void PreviewWindow::EnableControls() {
    const bool any = PreviewSubject::MovableCount(Wad_) + PreviewSubject::StaticCount(Wad_) > 0;
    const bool animated = any && Subject_.Animation() && Subject_.KeyframeCount() > 0;
    ObjectPicker->setEnabled(any);
    MeshesPicker->setEnabled(any && MeshesPicker->count() > 1);
    AnimationPicker->setEnabled(any && AnimationPicker->count() > 0);
    for (QWidget* control : std::initializer_list<QWidget*>{PlayButton, FrameSlider, SpeedPicker, AtEndPicker})
        control->setEnabled(animated);
    ViewButton->setEnabled(any);
    TexturesButton->setEnabled(any);
    ObjectButton->setEnabled(any && Subject_.Object().Index >= 0);
    View->setEnabled(any);
    if (!animated) SetPlaying(false);
}

void PreviewWindow::ShowMovable(std::int32_t m) {
    if (m < 0 || m >= PreviewSubject::MovableCount(Wad_)) return;
    if (m != Subject_.Movable()) {
        SetNote({});
        LoadObject({PreviewObject::Kind::Movable, m});
        SetFrame(Subject_.FirstFrame());
        FrameView();
    }
}

void PreviewWindow::ShowStatic(std::int32_t s) {
    if (s < 0 || s >= PreviewSubject::StaticCount(Wad_)) return;
    const PreviewObject object{PreviewObject::Kind::Static, s};
    if (object != Subject_.Object()) {
        SetNote({});
        LoadObject(object);
        SetFrame(0);
        FrameView();
    }
}

void PreviewWindow::ShowMeshesOf(std::int32_t donor) {
    const std::int32_t m = Subject_.Movable();
    if (m < 0 || donor == Subject_.MeshesFrom()) return;
    // The rig and its animation stay; only the meshes hung on it change.
    const PreviewAnimationInfo* shown = Subject_.Animation();
    const std::int32_t animation = shown ? shown->Index : -1, frame = Frame_;
    const RepairedWad repaired(Wad_, Pending_ ? Pending_() : ListOutlineRepairs(Wad_));
    Subject_.LoadMovable(repaired.View(), m, donor);
    if (animation >= 0) Subject_.LoadAnimation(repaired.View(), animation);
    Frame_ = std::clamp(frame, Subject_.FirstFrame(), Subject_.LastFrame());
    Filling_ = true;
    MeshesPicker->setCurrentIndex(std::max(0, MeshesPicker->findData(Subject_.MeshesFrom())));
    Filling_ = false;
    OutlineObjectTextures();
    FrameView();
    ShowFrame();
}

void PreviewWindow::ShowAnimation(std::int32_t a, std::int32_t keyframe) {
    if (!(Subject_.HasRig() && Subject_.Rig().Animations.Contains(a))) {
        const std::int32_t owner = PreviewSubject::OwnerOf(Wad_, a);
        if (owner < 0) return;
        SetNote({});
        LoadObject({PreviewObject::Kind::Movable, owner});
        LoadAnimation(a);
    } else if (!Subject_.Animation() || Subject_.Animation()->Index != a) {
        LoadAnimation(a);
    }
    SetPlaying(false);
    SetFrame(Subject_.FrameOfKeyframe(keyframe));
}

void PreviewWindow::Follow(const PreviewTarget& target) {
    switch (target.What) {
    case PreviewTarget::Kind::Movable: ShowMovable(target.Index); break;
    case PreviewTarget::Kind::Static: ShowStatic(target.Index); break;
    case PreviewTarget::Kind::Animation: ShowAnimation(target.Index, 0); break;
    case PreviewTarget::Kind::Keyframe: ShowAnimation(target.Index, target.Keyframe); break;
    case PreviewTarget::Kind::None: break;
    }
}

void PreviewWindow::SetFrame(std::int32_t frame) {
    Frame_ = std::clamp(frame, Subject_.FirstFrame(), Subject_.LastFrame());
    Filling_ = true;
    FrameSlider->setValue(Frame_);
    Filling_ = false;
    ShowFrame();
}

void PreviewWindow::StepKeyframe(int delta) {
    SetPlaying(false);
    const PreviewAnimationInfo* a = Subject_.Animation();
    if (!a || Subject_.KeyframeCount() == 0) return;
    const std::int32_t rate = a->FrameRate, tick = Frame_ - Subject_.FirstFrame();
    // From between two keyframes a step lands on the nearer one in its direction.
    const std::int32_t k = delta > 0 ? tick / rate + 1 : (tick + rate - 1) / rate - 1;
    SetFrame(Subject_.FrameOfKeyframe(std::clamp(k, 0, Subject_.KeyframeCount() - 1)));
}

bool PreviewWindow::Playing() const { return Timer_->isActive(); }

void PreviewWindow::SetPlaying(bool playing) {
    if (playing == Playing()) return;
    if (playing) {
        if (Frame_ >= Subject_.LastFrame()) SetFrame(Subject_.FirstFrame());
        SetNote({});
        Timer_->start();
    } else {
        Timer_->stop();
    }
    PlayButton->blockSignals(true);
    PlayButton->setChecked(playing);
    PlayButton->setText(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
    PlayButton->blockSignals(false);
}

void PreviewWindow::SetAtEnd(AtEnd atEnd) { AtEndPicker->setCurrentIndex(int(atEnd)); }

void PreviewWindow::SetSpeed(double factor) {
    const auto row = std::find(std::begin(kSpeeds), std::end(kSpeeds), factor);
    if (row == std::end(kSpeeds)) return;
    SpeedPicker->setCurrentIndex(int(row - std::begin(kSpeeds)));
    Timer_->setInterval(int(std::lround(1000.0 / (kTicksPerSecond * factor))));
}

double PreviewWindow::Speed() const { return kSpeeds[std::max(0, SpeedPicker->currentIndex())]; }

int PreviewWindow::TickMilliseconds() const { return Timer_->interval(); }

void PreviewWindow::Tick() {
    if (Frame_ < Subject_.LastFrame()) {
        SetFrame(Frame_ + 1);
        return;
    }
    switch (AtEnd(AtEndPicker->currentIndex())) {
    case AtEnd::Loop: SetFrame(Subject_.FirstFrame()); break;
    case AtEnd::NextAnimation: GoOnToNextAnimation(); break;
    case AtEnd::Stop: SetPlaying(false); break;
    }
}

void PreviewWindow::GoOnToNextAnimation() {
    const PreviewAnimationInfo* a = Subject_.Animation();
    if (!a) return SetPlaying(false);
    const std::int32_t from = a->Index, next = a->NextAnimation, at = a->NextFrame;
    if (!Subject_.Rig().Animations.Contains(next)) {
        // The game would go on with another object's animation: there is
        // nothing of this movable left to show.
        SetPlaying(false);
        const std::int32_t owner = PreviewSubject::OwnerOf(Wad_, next);
        const QString whose = owner >= 0 ? QStringLiteral("belongs to movable %1").arg(owner)
                                         : QStringLiteral("is no animation of this WAD");
        SetNote(QStringLiteral("Stopped: animation %1 goes on into animation %2, which %3").arg(from).arg(next).arg(whose));
        return;
    }
    LoadAnimation(next);
    // NextFrame counts by the next animation's own numbers; a damaged one is
    // kept within them.
    SetFrame(at);
}

void PreviewWindow::SetViewOptions(const PreviewViewOptions& options) {
    Options_ = options;
    for (QAction* item : Shadings_->actions()) item->setChecked(item->data().toInt() == int(options.Shading));
    SkeletonItem_->setChecked(options.Skeleton);
    BoxItem_->setChecked(options.Box);
    SaveViewOptions(options);
    View->SetOptions(options.Render());
}

QString PreviewWindow::PolygonAt(QPoint at) const {
    const std::optional<PreviewHit> hit = View->HitAt(at);
    if (!hit) return {};
    const QString polygon = hit->Mesh >= 0 ? QStringLiteral("Mesh %1, polygon %2").arg(hit->Mesh).arg(hit->Polygon)
                                           : QStringLiteral("Polygon %1").arg(hit->Polygon);
    if (!hit->Texture) return polygon;
    const PolygonTexture& texture = *hit->Texture;
    if (texture.Fault == TextureFault::EntryPastTable)
        return QStringLiteral("%1: texture %2: %3").arg(polygon).arg(texture.Entry).arg(QLatin1String(TextureFaultText(texture.Fault)));
    QString text = QStringLiteral("%1: %2").arg(polygon, TextureEntryText(texture.Entry, texture.Rectangle));
    if (texture.Fault != TextureFault::None) text += QStringLiteral(": ") + QLatin1String(TextureFaultText(texture.Fault));
    return text;
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == View && event->type() == QEvent::MouseMove) {
        const auto* move = static_cast<QMouseEvent*>(event);
        if (move->buttons() == Qt::NoButton) {
            const QPoint at = move->position().toPoint();
            const std::optional<PreviewHit> hit = View->HitAt(at);
            Textures->MarkEntry(hit && hit->Texture ? hit->Texture->Entry : -1);
            const QString text = PolygonAt(at);
            if (text.isEmpty()) QToolTip::hideText();
            else QToolTip::showText(move->globalPosition().toPoint(), text, View);
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString PreviewWindow::Problem() const { return Problem_; }

QString PreviewWindow::Note() const { return NoteLabel->text(); }

void PreviewWindow::SetNote(const QString& note) {
    NoteLabel->setText(note);
    NoteLabel->setVisible(!note.isEmpty());
}

void PreviewWindow::FrameView() {
    // Framed around the animation's first keyframe, so playing does not sway the view.
    std::optional<PreviewCamera> framed;
    if (const DecodedMesh* mesh = Subject_.StaticMesh()) {
        PreviewPicture picture;
        picture.StaticMesh = mesh;
        picture.StaticRecord = Subject_.StaticRecord();
        framed = FramePicture(picture);
    } else if (const PreviewFrame first = Subject_.HasRig() ? Subject_.KeyframeAt(0) : PreviewFrame{}; first.Posed) {
        framed = FrameCamera(*first.Posed, Subject_.Meshes());
    }
    if (framed) {
        View->Camera().Target = framed->Target;
        View->Camera().Radius = framed->Radius;
    }
    View->update();
}

void PreviewWindow::ShowFrame() {
    QStringList problems;
    QString caption;
    if (!Wad_.Loaded) {
        Shown_ = {};
        caption = QStringLiteral("No WAD is open");
    } else if (PreviewSubject::MovableCount(Wad_) + PreviewSubject::StaticCount(Wad_) == 0) {
        Shown_ = {};
        caption = QStringLiteral("This WAD holds no movable and no static mesh");
    } else {
        Shown_ = Subject_.FrameAt(Frame_);
        caption = ObjectPicker->itemText(ObjectPicker->currentIndex());
        if (Subject_.MeshesFrom() >= 0) caption += QStringLiteral(", meshes of movable %1").arg(Subject_.MeshesFrom());
        const PreviewAnimationInfo* a = Subject_.Animation();
        if (a) {
            const std::int32_t rate = a->FrameRate, tick = Frame_ - Subject_.FirstFrame();
            const std::int32_t k = tick / rate, step = tick % rate;
            const QString at = step == 0 ? QStringLiteral("keyframe %1 of %2").arg(k).arg(a->Keyframes)
                                         : QStringLiteral("between keyframes %1 and %2 of %3").arg(k).arg(k + 1).arg(a->Keyframes);
            caption += QStringLiteral("\nAnimation %1 (state %2), frame %3, %4").arg(a->Index).arg(a->StateId).arg(Frame_).arg(at);
            FrameLabel->setText(FrameText(Frame_, Subject_.FirstFrame(), Subject_.LastFrame()));
        } else if (Subject_.HasRig() && !Subject_.IsStatic()) {
            caption += QStringLiteral("\nNo animations: shown in its rest pose");
        }
        if (const auto& textures = Subject_.Textures(); textures && !textures->Usable)
            caption += FlatShadedReason(textures->Version);
        if (!Subject_.RigProblem().empty()) problems << QString::fromStdString(Subject_.RigProblem());
        else if (!Shown_.Posed && !Subject_.IsStatic()) problems << QString::fromStdString(Shown_.Problem);
        // The first few broken meshes by name, the rest counted.
        constexpr std::size_t kNamed = 3;
        const std::vector<std::string>& broken = Subject_.Meshes().Problems;
        for (std::size_t i = 0; i < broken.size() && i < kNamed; ++i) problems << QString::fromStdString(broken[i]);
        if (broken.size() > kNamed)
            problems << QStringLiteral("and %1 more meshes do not decode").arg(broken.size() - kNamed);
    }
    if (!Subject_.Animation()) FrameLabel->setText(QString());
    Problem_ = problems.join(QLatin1Char('\n'));
    ProblemLabel->setText(Problem_);
    ProblemLabel->setVisible(!Problem_.isEmpty());

    PreviewPicture picture;
    if (Subject_.HasRig()) {
        picture.Rig = &Subject_.Rig();
        picture.Meshes = &Subject_.Meshes();
    }
    picture.Posed = Shown_.Posed ? &*Shown_.Posed : nullptr;
    if (Shown_.Values) picture.Box = Shown_.Values->Box;
    picture.StaticMesh = Subject_.StaticMesh();
    picture.StaticRecord = Subject_.StaticRecord();
    if (const auto& textures = Subject_.Textures(); textures && textures->Usable) {
        picture.Table = textures->Table;
        picture.Pages = &textures->Pages;
    }
    picture.Caption = caption;
    // The problem is told once, in the label under the view, not again in the picture.
    View->SetPicture(picture);
}

void PreviewWindow::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (IsKeyOf(PreviewKey::PlayPause, key)) SetPlaying(!Playing());
    else if (IsKeyOf(PreviewKey::PreviousKeyframe, key)) StepKeyframe(-1);
    else if (IsKeyOf(PreviewKey::NextKeyframe, key)) StepKeyframe(+1);
    else if (IsKeyOf(PreviewKey::HomeView, key)) View->ResetView();
    else return QWidget::keyPressEvent(event);
    event->accept();
}
