#include "preview/PreviewWindow.h"

#include "preview/PreviewView.h"

#include "wad/Wad.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString MovableLabel(const TWad& wad, std::int32_t m) {
    const TWadMovable& movable = wad.Movables[std::size_t(m)];
    return QStringLiteral("Movable %1 (object %2, %3 meshes)").arg(m).arg(movable.ObjectId).arg(movable.NumMeshes);
}

QString AnimationLabel(const PreviewAnimationInfo& a) {
    return QStringLiteral("Animation %1 (state %2, %3 keyframes)").arg(a.Index).arg(a.StateId).arg(a.Keyframes);
}

} // namespace

PreviewWindow::PreviewWindow(const TWad& wad, QWidget* parent) : QWidget(parent, Qt::Window), Wad_(wad) {
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(QStringLiteral("Preview"));
    View = new PreviewView(this);

    MovablePicker = new QComboBox(this);
    AnimationPicker = new QComboBox(this);
    for (QComboBox* picker : {MovablePicker, AnimationPicker}) {
        picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        picker->setFocusPolicy(Qt::ClickFocus);
    }
    FrameSlider = new QSlider(Qt::Horizontal, this);
    FrameSlider->setFocusPolicy(Qt::ClickFocus);
    PlayButton = new QToolButton(this);
    PlayButton->setCheckable(true);
    PlayButton->setText(QStringLiteral("Play"));
    PlayButton->setToolTip(QStringLiteral("Play or pause (Space)"));
    PlayButton->setFocusPolicy(Qt::NoFocus);
    LoopBox = new QCheckBox(QStringLiteral("Loop"), this);
    LoopBox->setChecked(true);
    LoopBox->setFocusPolicy(Qt::NoFocus);
    FrameLabel = new QLabel(this);
    ProblemLabel = new QLabel(this);
    ProblemLabel->setWordWrap(true);
    ProblemLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette red = ProblemLabel->palette();
    red.setColor(QPalette::WindowText, QColor(180, 30, 20));
    ProblemLabel->setPalette(red);

    auto* pickers = new QHBoxLayout;
    pickers->addWidget(MovablePicker);
    pickers->addWidget(AnimationPicker);
    pickers->addStretch();
    auto* playback = new QHBoxLayout;
    playback->addWidget(PlayButton);
    playback->addWidget(FrameSlider, 1);
    playback->addWidget(LoopBox);
    playback->addWidget(FrameLabel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(View, 1);
    layout->addLayout(pickers);
    layout->addLayout(playback);
    layout->addWidget(ProblemLabel);

    Timer_ = new QTimer(this);
    Timer_->setTimerType(Qt::PreciseTimer);
    Timer_->setInterval(1000 / kTicksPerSecond);
    connect(Timer_, &QTimer::timeout, this, [this] { Tick(); });
    connect(PlayButton, &QToolButton::toggled, this, [this](bool on) { SetPlaying(on); });
    connect(FrameSlider, &QSlider::valueChanged, this, [this](int v) {
        if (!Filling_ && v != Frame_) SetFrame(v);
    });
    connect(MovablePicker, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (!Filling_ && row >= 0) ShowMovable(row);
        View->setFocus();
    });
    connect(AnimationPicker, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (Filling_ || row < 0) return;
        LoadAnimation(Subject_.Animations()[std::size_t(row)].Index);
        SetFrame(0);
        View->setFocus();
    });

    resize(720, 640);
    WadChanged();
}

void PreviewWindow::FillMovables() {
    Filling_ = true;
    MovablePicker->clear();
    const std::int32_t count = PreviewSubject::MovableCount(Wad_);
    for (std::int32_t m = 0; m < count; ++m) MovablePicker->addItem(MovableLabel(Wad_, m));
    Filling_ = false;
}

void PreviewWindow::WadChanged() {
    const std::int32_t movable = Subject_.Movable();
    const PreviewAnimationInfo* shown = Subject_.Animation();
    const std::int32_t animation = shown ? shown->Index : -1;
    const std::int32_t frame = Frame_;
    FillMovables();
    const std::int32_t count = PreviewSubject::MovableCount(Wad_);
    if (count == 0) {
        Subject_.Clear();
        Filling_ = true;
        AnimationPicker->clear();
        Filling_ = false;
        Frame_ = 0;
        ShowFrame();
        return;
    }
    LoadMovable(std::clamp(movable, 0, count - 1));
    if (animation >= 0 && Subject_.HasRig() && Subject_.Rig().Animations.Contains(animation)) {
        LoadAnimation(animation);
        SetFrame(std::min(frame, Subject_.FrameCount() - 1));
    } else {
        SetFrame(0);
    }
    FrameView();
}

void PreviewWindow::Suspend() { SetPlaying(false); }

void PreviewWindow::LoadMovable(std::int32_t m) {
    Subject_.LoadMovable(Wad_, m);
    Filling_ = true;
    MovablePicker->setCurrentIndex(m);
    AnimationPicker->clear();
    for (const PreviewAnimationInfo& a : Subject_.Animations()) AnimationPicker->addItem(AnimationLabel(a));
    Filling_ = false;
    if (!Subject_.Animations().empty()) LoadAnimation(Subject_.Animations().front().Index);
}

void PreviewWindow::LoadAnimation(std::int32_t a) {
    Subject_.LoadAnimation(Wad_, a);
    Filling_ = true;
    if (Subject_.HasRig()) AnimationPicker->setCurrentIndex(a - Subject_.Rig().Animations.First);
    FrameSlider->setRange(0, Subject_.FrameCount() - 1);
    Filling_ = false;
    FrameView();
}

void PreviewWindow::ShowMovable(std::int32_t m) {
    if (m < 0 || m >= PreviewSubject::MovableCount(Wad_)) return;
    if (m != Subject_.Movable()) {
        LoadMovable(m);
        SetFrame(0);
        FrameView();
    }
}

void PreviewWindow::ShowAnimation(std::int32_t a, std::int32_t keyframe) {
    const std::int32_t count = PreviewSubject::MovableCount(Wad_);
    if (!(Subject_.HasRig() && Subject_.Rig().Animations.Contains(a))) {
        std::int32_t owner = -1;
        for (std::int32_t m = 0; m < count && owner < 0; ++m)
            if (MovableAnimations(Wad_, m).Contains(a)) owner = m;
        if (owner < 0) return;
        LoadMovable(owner);
        LoadAnimation(a);
        FrameView();
    } else if (!Subject_.Animation() || Subject_.Animation()->Index != a) {
        LoadAnimation(a);
    }
    SetPlaying(false);
    SetFrame(keyframe * Subject_.Animation()->FrameRate);
}

void PreviewWindow::Follow(const PreviewTarget& target) {
    switch (target.What) {
    case PreviewTarget::Kind::Movable: ShowMovable(target.Index); break;
    case PreviewTarget::Kind::Animation: ShowAnimation(target.Index, 0); break;
    case PreviewTarget::Kind::Keyframe: ShowAnimation(target.Index, target.Keyframe); break;
    case PreviewTarget::Kind::None: break;
    }
}

void PreviewWindow::SetFrame(std::int32_t frame) {
    Frame_ = std::clamp(frame, 0, Subject_.FrameCount() - 1);
    Filling_ = true;
    FrameSlider->setValue(Frame_);
    Filling_ = false;
    ShowFrame();
}

void PreviewWindow::StepKeyframe(int delta) {
    SetPlaying(false);
    const PreviewAnimationInfo* a = Subject_.Animation();
    if (!a) return;
    const std::int32_t rate = a->FrameRate;
    // From between two keyframes a step lands on the nearer one in its direction.
    const std::int32_t k = delta > 0 ? Frame_ / rate + 1 : (Frame_ + rate - 1) / rate - 1;
    SetFrame(std::max(0, k) * rate);
}

bool PreviewWindow::Playing() const { return Timer_->isActive(); }

void PreviewWindow::SetPlaying(bool playing) {
    if (playing == Playing()) return;
    if (playing) {
        if (Frame_ >= Subject_.FrameCount() - 1) SetFrame(0);
        Timer_->start();
    } else {
        Timer_->stop();
    }
    PlayButton->blockSignals(true);
    PlayButton->setChecked(playing);
    PlayButton->setText(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
    PlayButton->blockSignals(false);
}

void PreviewWindow::Tick() {
    const std::int32_t last = Subject_.FrameCount() - 1;
    if (Frame_ < last) {
        SetFrame(Frame_ + 1);
    } else if (LoopBox->isChecked()) {
        SetFrame(0);
    } else {
        SetPlaying(false);
    }
}

QString PreviewWindow::Problem() const { return Problem_; }

void PreviewWindow::FrameView() {
    // Framed around the animation's first keyframe, so playing does not sway the view.
    const PreviewFrame first = Subject_.HasRig() ? Subject_.KeyframeAt(0) : PreviewFrame{};
    if (first.Posed) {
        const PreviewCamera framed = FrameCamera(*first.Posed, Subject_.Meshes());
        View->Camera().Target = framed.Target;
        View->Camera().Radius = framed.Radius;
    }
    View->update();
}

void PreviewWindow::ShowFrame() {
    QStringList problems;
    QString caption;
    if (!Wad_.Loaded) {
        Shown_ = {};
        caption = QStringLiteral("No WAD is open");
    } else if (PreviewSubject::MovableCount(Wad_) == 0) {
        Shown_ = {};
        caption = QStringLiteral("This WAD holds no movable");
    } else {
        Shown_ = Subject_.FrameAt(Frame_);
        caption = MovablePicker->currentText();
        const PreviewAnimationInfo* a = Subject_.Animation();
        if (a) {
            const std::int32_t rate = a->FrameRate, k = Frame_ / rate, step = Frame_ % rate;
            const QString at = step == 0 ? QStringLiteral("keyframe %1 of %2").arg(k).arg(a->Keyframes)
                                         : QStringLiteral("between keyframes %1 and %2 of %3").arg(k).arg(k + 1).arg(a->Keyframes);
            caption += QStringLiteral("\nAnimation %1 (state %2), %3").arg(a->Index).arg(a->StateId).arg(at);
            FrameLabel->setText(QStringLiteral("Frame %1 / %2").arg(Frame_).arg(Subject_.FrameCount() - 1));
        } else if (Subject_.HasRig()) {
            caption += QStringLiteral("\nNo animations: shown in its rest pose");
        }
        if (const auto& textures = Subject_.Textures(); textures && !textures->Usable)
            caption += FlatShadedReason(textures->Version);
        if (!Subject_.RigProblem().empty()) problems << QString::fromStdString(Subject_.RigProblem());
        else if (!Shown_.Posed) problems << QString::fromStdString(Shown_.Problem);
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
    if (const auto& textures = Subject_.Textures(); textures && textures->Usable) {
        picture.Table = textures->Table;
        picture.Pages = &textures->Pages;
    }
    picture.Caption = caption;
    picture.Problem = Problem_;
    View->SetPicture(picture);
}

void PreviewWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space: SetPlaying(!Playing()); break;
    case Qt::Key_Left: StepKeyframe(-1); break;
    case Qt::Key_Right: StepKeyframe(+1); break;
    case Qt::Key_Home: View->ResetView(); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}
