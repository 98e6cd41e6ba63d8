#pragma once
// The preview: a 3D view of one movable at one frame of an animation, or of
// one static mesh, with pickers for the object, the movable whose meshes are
// drawn and the animation (all three searchable), a frame slider numbered by
// the animation's own frames with a tick at every keyframe, play and pause
// (Space), a keyframe step (Left and Right), a speed, what happens at the
// animation's end (stop, loop, or go on into its NextAnimation as the game
// does), the view modes (1, 2, 3, K, B) and the home view (Home). It plays at
// the game's 30 ticks a second, FrameRate ticks from one keyframe to the
// next. It reads the record it is given only when told to (WadChanged) or
// when the user picks something, and keeps copies of what it shows, so the
// record may change under it in between. The main window docks it.
// Its definitions sit in three files by job: PreviewWindow.cpp builds the
// controls, PreviewShown.cpp fills and shows, PreviewPlayback.cpp plays.
#include "scene/PreviewSubject.h"
#include "scene/PreviewTarget.h"
#include "preview/PreviewViewOptions.h"

#include "wad/OutlineRepairs.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

struct RecordView;
struct TWad;
class PreviewView;
class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QMenu;
class QSlider;
class QSplitter;
class TextureView;
class QTimer;
class QToolButton;

class PreviewWindow final : public QWidget {
    Q_OBJECT
public:
    // What playing does on reaching FrameEnd: the rows of AtEndPicker.
    enum class AtEnd { Stop, Loop, NextAnimation };

    // The repairs of the outline that the record does not hold yet: the
    // preview poses the record with them applied, as the commands see it.
    using PendingRepairs = std::function<std::vector<WadRepair>()>;

    // With no `pending`, the record is taken as loaded: all its repairs are
    // pending. `meshBudget`, when given, measures a movable's meshes before
    // they are decoded (the session's budget, as the render's); a movable it
    // refuses is shown with the refusal as its problem.
    explicit PreviewWindow(const TWad& wad, PendingRepairs pending = {}, QWidget* parent = nullptr,
                           PreviewSubject::MeshBudget meshBudget = {});

    // The record was loaded, rebuilt or released: shows its data anew, at the
    // same object, animation and frame where they still exist.
    void WadChanged();
    // Stops playing (the record is about to change).
    void Suspend();

    // Whether LARA, shown by any means, comes with the meshes of the WAD's
    // LARA_SKIN (PlayerBodyOf), as the game shows her; the window's preview
    // does, the screenshot tool only when LARA is named. Off at first.
    void SetPlayerBodyByDefault(bool on) { PlayerBodyByDefault_ = on; }

    void ShowMovable(std::int32_t m);
    void ShowStatic(std::int32_t s);
    // Draws the shown movable with the meshes of movable `donor`; -1 for its own.
    void ShowMeshesOf(std::int32_t donor);
    // Shows keyframe `keyframe` of animation `a`, with the movable it belongs to.
    void ShowAnimation(std::int32_t a, std::int32_t keyframe = 0);
    // Opens the texture view on texture entry `entry` or on page `page`.
    void ShowTextureEntry(std::int32_t entry);
    void ShowTexturePage(std::int32_t page);
    // Follows an outline line; lines that name nothing leave the preview as it is.
    void Follow(const PreviewTarget& target);
    // Shows frame number `frame` of the animation, kept within FirstFrame() to LastFrame().
    void SetFrame(std::int32_t frame);
    void StepKeyframe(int delta);
    void SetPlaying(bool playing);
    bool Playing() const;
    void SetAtEnd(AtEnd atEnd);
    // Playing speed, 1 for the game's own.
    void SetSpeed(double factor);
    double Speed() const;
    // Time from one tick of playback to the next at the chosen speed.
    int TickMilliseconds() const;
    // One game tick of playback.
    void Tick();

    void SetViewOptions(const PreviewViewOptions& options); // and remembers them
    const PreviewViewOptions& ViewOptions() const { return Options_; }

    // The frame number shown, by the animation's own numbering.
    std::int32_t Frame() const { return Frame_; }
    const PreviewSubject& Subject() const { return Subject_; }
    // What the preview says is wrong (empty when all is shown).
    QString Problem() const;
    // A remark on playback, such as why it stopped (empty when there is none).
    QString Note() const;
    // What lies under `at`, a point of the 3-D view: the polygon and its
    // texture entry, page and rectangle (empty over the background). Hovering
    // shows it as the view's tool tip and marks the entry in the texture view.
    QString PolygonAt(QPoint at) const;

    PreviewView* View = nullptr;
    TextureView* Textures = nullptr;      // beside View, shown by TexturesButton
    QSplitter* Views = nullptr;           // View and Textures
    QToolButton* TexturesButton = nullptr; // shows or hides Textures (T, also in ViewMenu)
    QComboBox* ObjectPicker = nullptr;  // movables, then static meshes
    QComboBox* MeshesPicker = nullptr;  // "Meshes from": its own, or a movable with as many meshes
    QComboBox* AnimationPicker = nullptr;
    QSlider* FrameSlider = nullptr;
    QToolButton* PlayButton = nullptr;
    QComboBox* SpeedPicker = nullptr;
    QComboBox* AtEndPicker = nullptr;
    QToolButton* ViewButton = nullptr; // opens ViewMenu
    QMenu* ViewMenu = nullptr;         // the view modes, also for the main window's menu bar
    QToolButton* ObjectButton = nullptr; // opens ObjectMenu
    QMenu* ObjectMenu = nullptr;         // what the main window does with the shown object (export, extract)
    QLabel* FrameLabel = nullptr;
    QLabel* ProblemLabel = nullptr;
    QLabel* NoteLabel = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where the texture view goes once it is laid out after being shown: the
    // entry or page asked for, else the shown object's first polygon's entry.
    struct TexturePlace {
        std::int32_t Entry = -1;
        std::int32_t Page = -1;
    };
    void PlaceTextures();
    TexturePlace TexturePlace_;
    void CreateControls();
    void CreateViewMenu();
    void LayOut();
    void FillObjects();
    void FillTextures();
    void OutlineObjectTextures();
    void FillMeshDonors();
    void LoadObject(const PreviewObject& object);
    void LoadMovable(const RecordView& wad, std::int32_t m, std::int32_t donor);
    void LoadAnimation(std::int32_t a);
    void EnableControls();
    void GoOnToNextAnimation();
    void ShowFrame();
    void FrameView();
    void SetNote(const QString& note);

    const TWad& Wad_;
    PendingRepairs Pending_;
    PreviewSubject::MeshBudget MeshBudget_;
    PreviewSubject Subject_;
    std::int32_t Frame_ = 0;
    PreviewFrame Shown_;
    QString Problem_;
    PreviewViewOptions Options_;
    QActionGroup* Shadings_ = nullptr;
    QAction* SkeletonItem_ = nullptr;
    QAction* BoxItem_ = nullptr;
    QTimer* Timer_ = nullptr;
    bool Filling_ = false;
    bool PlayerBodyByDefault_ = false; // pickers being refilled: their signals are not the user's
};
