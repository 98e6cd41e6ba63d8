// Playing the preview's animation: the frame shown, keyframe steps, the
// timer and its speed, and what happens at the animation's end.
#include "preview/PreviewWindow.h"

#include "preview/PlaybackTexts.h"

#include <QComboBox>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

void PreviewWindow::SetFrame(std::int32_t frame) {
    // The clamp lets callers pass a frame kept from another animation or a damaged record.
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
    const std::int64_t k = SteppedKeyframe(Subject_.PlaceOf(Frame_), delta);
    // Stepping past either end stays on the end keyframe: with 5 keyframes, a step to 5 gives 4
    // and a step to -1 gives 0.
    SetFrame(Subject_.FrameOfKeyframe(std::int32_t(std::clamp<std::int64_t>(k, 0, Subject_.KeyframeCount() - 1))));
}

bool PreviewWindow::Playing() const { return Timer_->isActive(); }

void PreviewWindow::SetPlaying(bool playing) {
    if (playing == Playing()) return;
    if (playing) {
        // Play on the last frame starts over; otherwise the first Tick would already carry out the
        // end action.
        if (Frame_ >= Subject_.LastFrame()) SetFrame(Subject_.FirstFrame());
        SetNote({});
        Timer_->start();
    } else {
        Timer_->stop();
    }
    // The button follows the timer here, so its signals are held back: setChecked would otherwise
    // report a toggle as if the user had clicked.
    PlayButton->blockSignals(true);
    PlayButton->setChecked(playing);
    PlayButton->setText(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
    PlayButton->blockSignals(false);
}

void PreviewWindow::SetAtEnd(AtEnd atEnd) { AtEndPicker->setCurrentIndex(int(atEnd)); }

void PreviewWindow::SetSpeed(double factor) {
    // An exact comparison: a factor that is not one of kSpeeds changes neither the picker nor the
    // timer.
    const auto row = std::find(std::begin(kSpeeds), std::end(kSpeeds), factor);
    if (row == std::end(kSpeeds)) return;
    SpeedPicker->setCurrentIndex(int(row - std::begin(kSpeeds)));
    // Half the factor gives twice the interval, rounded to whole milliseconds.
    Timer_->setInterval(int(std::lround(1000.0 / (kGameTicksPerSecond * factor))));
}

// With no row chosen the picker's index is -1, which counts as row 0.
double PreviewWindow::Speed() const { return kSpeeds[std::max(0, SpeedPicker->currentIndex())]; }

int PreviewWindow::TickMilliseconds() const { return Timer_->interval(); }

void PreviewWindow::Tick() {
    // The end action waits for the tick after the last frame, so that frame stays up for a full
    // interval too.
    if (Frame_ < Subject_.LastFrame()) {
        SetFrame(Frame_ + 1);
        return;
    }
    // The picker's row is cast straight to AtEnd, so its rows must stand in the order of the
    // enum's values.
    switch (AtEnd(AtEndPicker->currentIndex())) {
    case AtEnd::Loop: SetFrame(Subject_.FirstFrame()); break;
    case AtEnd::NextAnimation: GoOnToNextAnimation(); break;
    case AtEnd::Stop: SetPlaying(false); break;
    }
}

void PreviewWindow::GoOnToNextAnimation() {
    const PreviewAnimationInfo* a = Subject_.Animation();
    if (!a) return SetPlaying(false);
    // Copied out before LoadAnimation replaces what `a` points to.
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
    // Loads first, then sets the frame: SetFrame clamps to the range of the animation loaded at
    // that moment.
    LoadAnimation(next);
    // NextFrame counts by the next animation's own numbers; a damaged one is
    // kept within them.
    SetFrame(at);
}
