#pragma once
// The preview window: a 3D view of one movable at one keyframe or between
// two, with pickers for the movable and the animation, a frame slider, play
// and pause (Space), a keyframe step (Left and Right), loop, and the home
// view (Home). It plays at the game's 30 ticks a second, FrameRate ticks from
// one keyframe to the next. It reads the record it is given only when told
// to (WadChanged) or when the user picks something, and keeps copies of what
// it shows, so the record may change under it in between.
#include "preview/PreviewSubject.h"
#include "preview/PreviewTarget.h"

#include "wad/OutlineRepairs.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

struct TWad;
class PreviewView;
class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class QTimer;
class QToolButton;

class PreviewWindow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTicksPerSecond = 30;

    // The repairs of the outline that the record does not hold yet: the
    // preview poses the record with them applied, as the commands see it.
    using PendingRepairs = std::function<std::vector<WadRepair>()>;

    // With no `pending`, the record is taken as loaded: all its repairs are pending.
    explicit PreviewWindow(const TWad& wad, PendingRepairs pending = {}, QWidget* parent = nullptr);

    // The record was loaded, rebuilt or released: shows its data anew, at the
    // same movable, animation and frame where they still exist.
    void WadChanged();
    // Stops playing (the record is about to change).
    void Suspend();

    void ShowMovable(std::int32_t m);
    // Shows keyframe `keyframe` of animation `a`, with the movable it belongs to.
    void ShowAnimation(std::int32_t a, std::int32_t keyframe = 0);
    // Follows an outline line; lines that name nothing leave the preview as it is.
    void Follow(const PreviewTarget& target);
    void SetFrame(std::int32_t frame);
    void StepKeyframe(int delta);
    void SetPlaying(bool playing);
    bool Playing() const;
    // One game tick of playback.
    void Tick();

    std::int32_t Frame() const { return Frame_; }
    const PreviewSubject& Subject() const { return Subject_; }
    // What the view says is wrong (empty when all is shown).
    QString Problem() const;

    PreviewView* View = nullptr;
    QComboBox* MovablePicker = nullptr;
    QComboBox* AnimationPicker = nullptr;
    QSlider* FrameSlider = nullptr;
    QToolButton* PlayButton = nullptr;
    QCheckBox* LoopBox = nullptr;
    QLabel* FrameLabel = nullptr;
    QLabel* ProblemLabel = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FillMovables();
    void LoadMovable(std::int32_t m);
    void LoadAnimation(std::int32_t a);
    void ShowFrame();
    void FrameView();

    const TWad& Wad_;
    PendingRepairs Pending_;
    PreviewSubject Subject_;
    std::int32_t Frame_ = 0;
    PreviewFrame Shown_;
    QString Problem_;
    QTimer* Timer_ = nullptr;
    bool Filling_ = false; // pickers being refilled: their signals are not the user's
};
