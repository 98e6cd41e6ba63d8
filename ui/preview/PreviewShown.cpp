// What the preview shows: the pickers filled from the WAD, the object,
// meshes and animation chosen, and the frame drawn with its caption.
#include "preview/PreviewWindow.h"

#include "preview/PlaybackTexts.h"
#include "preview/PreviewView.h"
#include "scene/PreviewFraming.h"
#include "scene/SubjectPicture.h"
#include "preview/SearchablePicker.h"
#include "preview/TexturePageImages.h"
#include "preview/TextureView.h"

#include "pose/Subjects.h"
#include "pose/Textures.h"

#include "wad/PellomarError.h"
#include "wad/RepairedWad.h"
#include "wad/SlotNames.h"
#include "wad/Wad.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollBar>
#include <QLabel>
#include <QSlider>
#include <QToolButton>

#include <algorithm>

namespace {

// " LARA_SKIN", or nothing for a number without a slot name.
QString NameAfter(std::string_view name) {
    // The length is passed along because a string_view need not end in a null character.
    return name.empty() ? QString() : QLatin1Char(' ') + QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// "Movable 8 LARA_SKIN (object 8, 15 meshes)": the index first, as the outline numbers it.
QString MovableLabel(const TWad& wad, std::int32_t m) {
    // The index is used unchecked; callers pass one below the number of movables.
    const TWadMovable& movable = wad.Movables[std::size_t(m)];
    return QStringLiteral("Movable %1%2 (object %3, %4 meshes)")
        .arg(m)
        .arg(NameAfter(MovableSlotName(movable.ObjectId)))
        .arg(movable.ObjectId)
        .arg(movable.NumMeshes);
}

// The meshes picker reads "Meshes from: LARA_SKIN (movable 8)"; a movable
// without a slot name by its index, as in the object picker.
QString DonorLabel(const TWad& wad, std::int32_t m) {
    const std::string_view name = MovableSlotName(wad.Movables[std::size_t(m)].ObjectId);
    if (name.empty()) return MovableLabel(wad, m);
    return QStringLiteral("%1 (movable %2)").arg(QString::fromLatin1(name.data(), qsizetype(name.size()))).arg(m);
}

QString StaticLabel(const TWad& wad, std::int32_t s) {
    const std::int32_t id = wad.StaticMeshes[std::size_t(s)].IdObj;
    // The index is padded to two digits, so static 7 reads "Static 07" while static 112 keeps its
    // three.
    return QStringLiteral("Static %1%2 (object %3)").arg(s, 2, 10, QLatin1Char('0')).arg(NameAfter(StaticSlotName(id))).arg(id);
}

QString AnimationLabel(const PreviewAnimationInfo& a) {
    return QStringLiteral("Animation %1 (state %2, %3 keyframes)").arg(a.Index).arg(a.StateId).arg(a.Keyframes);
}

// The picker's list as wide as its longest line, however narrow the picker:
// an object's index and slot name stay readable.
void FitListToItems(QComboBox& picker) {
    QAbstractItemView& list = *picker.view();
    list.setTextElideMode(Qt::ElideRight);
    // The column's hint covers the text alone; the scroll bar and both frame edges are added so
    // that they do not cover the end of the longest line.
    list.setMinimumWidth(list.sizeHintForColumn(0) + list.verticalScrollBar()->sizeHint().width() + 2 * list.frameWidth());
}

} // namespace

// Lists all movables first and the static meshes after them, without a gap. LoadObject computes
// its row from this order, so the two must change together. Filling_ is up while the picker is
// changed by code and not by the user.
void PreviewWindow::FillObjects() {
    Filling_ = true;
    ObjectPicker->clear();
    const std::int32_t movables = PreviewSubject::MovableCount(Wad_);
    const std::int32_t statics = PreviewSubject::StaticCount(Wad_);
    for (std::int32_t m = 0; m < movables; ++m) ObjectPicker->addItem(MovableLabel(Wad_, m));
    for (std::int32_t s = 0; s < statics; ++s) ObjectPicker->addItem(StaticLabel(Wad_, s));
    FitListToItems(*ObjectPicker);
    Filling_ = false;
}

void PreviewWindow::FillTextures() {
    // Without a loaded WAD or its texture facts the view is emptied, or it would go on showing the
    // pages of the WAD before.
    if (!Wad_.Loaded || !HasTextureFacts(Wad_)) {
        Textures->SetTextures({}, {});
        return;
    }
    std::vector<TextureEntry> table;
    table.reserve(Wad_.Textures.size());
    // One entry is pushed for each record, in the record's order, so an entry number means the
    // same texture in the table and in the WAD.
    for (const TWadTexture& entry : Wad_.Textures) table.push_back(ReadTextureEntry(entry));
    Textures->SetTextures(TexturePageImages(Wad_), std::move(table));
}

void PreviewWindow::OutlineObjectTextures() {
    std::vector<std::int32_t> entries;
    const auto add = [&entries](const DecodedMesh& mesh) {
        // A polygon's texture word is decoded together with its corner count, and only the entry
        // number is kept. An entry used by several polygons is added once for each of them.
        for (const MeshPolygon& polygon : mesh.Polygons)
            entries.push_back(DecodeTextureWord(polygon.Texture, polygon.Corners).Entry);
    };
    for (const DecodedMesh& mesh : Subject_.Meshes().Distinct) add(mesh);
    if (const DecodedMesh* mesh = Subject_.StaticMesh()) add(*mesh);
    Textures->SetOutlined(std::move(entries));
}

void PreviewWindow::ShowTextureEntry(std::int32_t entry) {
    TexturesButton->defaultAction()->setChecked(true);
    // The place holds either an entry or a page, with -1 for the other, so PlaceTextures can come
    // back to it later.
    TexturePlace_ = {entry, -1};
    Textures->ShowEntry(entry);
}

void PreviewWindow::ShowTexturePage(std::int32_t page) {
    TexturesButton->defaultAction()->setChecked(true);
    TexturePlace_ = {-1, page};
    Textures->ShowPage(page);
}

// Brings the texture view to the place asked for last: a page first, then an entry, and failing
// both the first outlined entry. When nothing is outlined either, the view stays where it is. A
// hidden view is left alone.
void PreviewWindow::PlaceTextures() {
    if (!Textures->isVisible()) return;
    if (TexturePlace_.Page >= 0) {
        Textures->ShowPage(TexturePlace_.Page);
        return;
    }
    const std::vector<std::int32_t>& outlined = Textures->Outlined();
    const std::int32_t entry = TexturePlace_.Entry >= 0 ? TexturePlace_.Entry : outlined.empty() ? -1 : outlined.front();
    if (entry >= 0) Textures->ShowEntry(entry);
}

void PreviewWindow::FillMeshDonors() {
    Filling_ = true;
    MeshesPicker->clear();
    // Row 0 carries -1, the same value MeshesFrom has for a movable in its own meshes, so findData
    // needs no special case for it.
    MeshesPicker->addItem(QStringLiteral("its own"), -1);
    if (Subject_.Movable() >= 0)
        for (std::int32_t donor : PreviewSubject::MeshDonors(Wad_, Subject_.Movable()))
            MeshesPicker->addItem(DonorLabel(Wad_, donor), donor);
    // findData gives -1 for a donor that is not in the list, and the picker then falls back to row
    // 0.
    MeshesPicker->setCurrentIndex(std::max(0, MeshesPicker->findData(Subject_.MeshesFrom())));
    FitListToItems(*MeshesPicker);
    Filling_ = false;
}

// Rebuilds everything from the changed record and then returns to the object, meshes, animation
// and frame shown before, as far as they still exist. These are read out first, because the loads
// below replace the subject that holds them.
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
    // Nothing is left to show: playback stops, the subject and the pickers are emptied, and
    // ShowFrame writes the reason as the caption.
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
        // With fewer movables than before the index is pulled back to the last one: movable 9
        // becomes movable 5 when 6 are left. The count is tested first because std::clamp needs an
        // upper bound that is not below the lower one.
        LoadObject(movables > 0 ? PreviewObject{PreviewObject::Kind::Movable, std::clamp(object.Index, 0, movables - 1)}
                                : PreviewObject{PreviewObject::Kind::Static, 0});
        // The meshes of the same other movable, while it still has as many.
        if (donor >= 0 && object == Subject_.Object() && MeshesPicker->findData(donor) > 0) ShowMeshesOf(donor);
        // Its own meshes, when they were chosen over the body shown by default.
        if (donor < 0 && object == Subject_.Object()) ShowMeshesOf(-1);
        // Animation numbers run through the whole WAD, so the old one is loaded again only if it
        // still belongs to this rig. Otherwise the first animation, already loaded by LoadObject,
        // stays.
        if (animation >= 0 && Subject_.HasRig() && Subject_.Rig().Animations.Contains(animation)) LoadAnimation(animation);
    }
    // SetFrame comes after all loads and clamps the old frame to the animation that was finally
    // chosen.
    SetFrame(frame);
    FrameView();
}

void PreviewWindow::Suspend() { SetPlaying(false); }

// Loads the subject first and then fills the pickers from it. The animation list must be complete
// before LoadAnimation selects a row in it. Frame_ is not touched here, so callers follow up with
// SetFrame, which also draws the new object.
void PreviewWindow::LoadObject(const PreviewObject& object) {
    if (object.What == PreviewObject::Kind::Movable) {
        const RepairedWad repaired(Wad_, Pending_ ? Pending_() : ListOutlineRepairs(Wad_));
        // LARA comes with the meshes of LARA_SKIN, the body the game shows on her animations.
        const std::optional<std::int32_t> body = PlayerBodyByDefault_ ? PlayerBodyOf(Wad_, object.Index) : std::nullopt;
        LoadMovable(repaired.View(), object.Index, body.value_or(-1));
    }
    else Subject_.LoadStatic(Wad_, object.Index);
    // The row follows the order of FillObjects: with 40 movables, movable 3 is row 3 and static 3
    // is row 43.
    const std::int32_t row = object.What == PreviewObject::Kind::Movable
                                 ? object.Index
                                 : PreviewSubject::MovableCount(Wad_) + object.Index;
    Filling_ = true;
    ObjectPicker->setCurrentIndex(row);
    AnimationPicker->clear();
    for (const PreviewAnimationInfo& a : Subject_.Animations()) AnimationPicker->addItem(AnimationLabel(a));
    Filling_ = false;
    FillMeshDonors();
    // Shows the first animation at once; an object without any keeps an empty list, and
    // EnableControls below turns off its playback controls.
    if (!Subject_.Animations().empty()) LoadAnimation(Subject_.Animations().front().Index);
    OutlineObjectTextures();
    EnableControls();
}

void PreviewWindow::LoadMovable(const RecordView& wad, std::int32_t m, std::int32_t donor) {
    try {
        Subject_.LoadMovable(wad, m, donor, MeshBudget_);
    } catch (const PellomarError&) {
        // Meshes past the budget: the subject keeps the refusal as its
        // problem, and the preview shows it in place of the movable.
    }
}

// Loads an animation by its number in the WAD and fits the picker, slider and camera to it. The
// frame is left to the caller: until SetFrame runs, Frame_ may still lie outside the new range.
void PreviewWindow::LoadAnimation(std::int32_t a) {
    const RepairedWad repaired(Wad_, Pending_ ? Pending_() : ListOutlineRepairs(Wad_));
    Subject_.LoadAnimation(repaired.View(), a);
    Filling_ = true;
    // The picker counts from the movable's own first animation: number 25 in a rig whose
    // animations begin at 20 is row 5.
    if (Subject_.HasRig()) AnimationPicker->setCurrentIndex(a - Subject_.Rig().Animations.First);
    // A new range can move the slider by itself, which is why this happens while Filling_ is up.
    FrameSlider->setRange(Subject_.FirstFrame(), Subject_.LastFrame());
    if (const PreviewAnimationInfo* info = Subject_.Animation()) FrameSlider->setTickInterval(info->FrameRate);
    Filling_ = false;
    EnableControls();
    FrameView();
}

void PreviewWindow::EnableControls() {
    const bool any = PreviewSubject::MovableCount(Wad_) + PreviewSubject::StaticCount(Wad_) > 0;
    // Playback needs an animation with at least one keyframe, so a static mesh or a movable in its
    // rest pose gets no play controls.
    const bool animated = any && Subject_.Animation() && Subject_.KeyframeCount() > 0;
    ObjectPicker->setEnabled(any);
    // Row 0, its own meshes, is always there, so only a second row makes this a choice.
    MeshesPicker->setEnabled(any && MeshesPicker->count() > 1);
    AnimationPicker->setEnabled(any && AnimationPicker->count() > 0);
    for (QWidget* control : std::initializer_list<QWidget*>{PlayButton, FrameSlider, SpeedPicker, AtEndPicker})
        control->setEnabled(animated);
    ViewButton->setEnabled(any);
    TexturesButton->setEnabled(any);
    ObjectButton->setEnabled(any && Subject_.Object().Index >= 0);
    View->setEnabled(any);
    // A timer left running would go on ticking with nothing to advance and its Play button
    // disabled.
    if (!animated) SetPlaying(false);
}

void PreviewWindow::ShowMovable(std::int32_t m) {
    if (m < 0 || m >= PreviewSubject::MovableCount(Wad_)) return;
    // Asking for the movable already shown changes nothing, so its animation, frame and chosen
    // meshes survive a repeated click on its line.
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
    // The comparison covers kind and index, so static 3 is not taken for movable 3.
    if (object != Subject_.Object()) {
        SetNote({});
        LoadObject(object);
        SetFrame(0);
        FrameView();
    }
}

// Swaps the meshes under a running animation; -1 means the movable's own. A static mesh or an
// empty subject has no movable index and returns at once.
void PreviewWindow::ShowMeshesOf(std::int32_t donor) {
    const std::int32_t m = Subject_.Movable();
    if (m < 0 || donor == Subject_.MeshesFrom()) return;
    // The rig and its animation stay; only the meshes hung on it change.
    const PreviewAnimationInfo* shown = Subject_.Animation();
    // Taken as plain numbers before LoadMovable, which reloads the subject `shown` points into.
    const std::int32_t animation = shown ? shown->Index : -1, frame = Frame_;
    const RepairedWad repaired(Wad_, Pending_ ? Pending_() : ListOutlineRepairs(Wad_));
    LoadMovable(repaired.View(), m, donor);
    // Goes to the subject directly and not through the window's LoadAnimation: the animation is
    // the same one, so its picker row and slider range still hold and playback is not interrupted.
    if (animation >= 0) Subject_.LoadAnimation(repaired.View(), animation);
    Frame_ = std::clamp(frame, Subject_.FirstFrame(), Subject_.LastFrame());
    Filling_ = true;
    // Read back from the subject and not taken from `donor`, so the picker tells what was really
    // loaded.
    MeshesPicker->setCurrentIndex(std::max(0, MeshesPicker->findData(Subject_.MeshesFrom())));
    Filling_ = false;
    OutlineObjectTextures();
    FrameView();
    ShowFrame();
}

// Shows a keyframe of any animation in the WAD. One outside the present rig first loads the
// movable that owns it, one of the same rig only changes the animation, and the one already shown
// only changes the frame.
void PreviewWindow::ShowAnimation(std::int32_t a, std::int32_t keyframe) {
    if (!(Subject_.HasRig() && Subject_.Rig().Animations.Contains(a))) {
        const std::int32_t owner = PreviewSubject::OwnerOf(Wad_, a);
        // No movable owns this number: the preview keeps what it shows.
        if (owner < 0) return;
        SetNote({});
        LoadObject({PreviewObject::Kind::Movable, owner});
        // LoadObject has just loaded the owner's first animation; this replaces it with the one
        // asked for.
        LoadAnimation(a);
    } else if (!Subject_.Animation() || Subject_.Animation()->Index != a) {
        LoadAnimation(a);
    }
    // Stopped so that the chosen keyframe stays on the screen and the next tick does not move past
    // it.
    SetPlaying(false);
    SetFrame(Subject_.FrameOfKeyframe(keyframe));
}

void PreviewWindow::Follow(const PreviewTarget& target) {
    switch (target.What) {
    case PreviewTarget::Kind::Movable: ShowMovable(target.Index); break;
    case PreviewTarget::Kind::Static: ShowStatic(target.Index); break;
    case PreviewTarget::Kind::Animation:
        // A line of the animation shown (its header or a field) keeps the
        // frame and the playing; another animation starts at its first keyframe.
        if (!Subject_.Animation() || Subject_.Animation()->Index != target.Index) ShowAnimation(target.Index, 0);
        break;
    // Unlike a line of the animation, a keyframe line moves to its frame and stops playback even
    // when its animation is already shown.
    case PreviewTarget::Kind::Keyframe: ShowAnimation(target.Index, target.Keyframe); break;
    // A line with nothing to preview leaves the last object in view.
    case PreviewTarget::Kind::None: break;
    }
}


// Centres the camera on the subject and sets its distance. Only the target and radius are taken
// over, so the angle the user has turned to is kept. A subject that gives no framing leaves the
// camera as it was.
void PreviewWindow::FrameView() {
    if (const std::optional<PreviewCamera> framed = FrameSubject(Subject_)) {
        View->Camera().Target = framed->Target;
        View->Camera().Radius = framed->Radius;
    }
    View->update();
}

// Builds the caption, the problems and the picture anew for the present frame. Each call starts
// from empty texts, so nothing from an earlier object can linger. Without a WAD, or with one that
// holds no object, Shown_ is emptied and the caption alone says why.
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
        // The caption begins with the picker's own line, so the picker must already stand on the
        // object shown; LoadObject sees to that before any frame is drawn.
        caption = ObjectPicker->itemText(ObjectPicker->currentIndex());
        if (const std::int32_t donor = Subject_.MeshesFrom(); donor >= 0)
            caption += QStringLiteral(", meshes of movable %1%2")
                           .arg(donor)
                           .arg(NameAfter(MovableSlotName(Wad_.Movables[std::size_t(donor)].ObjectId)));
        const PreviewAnimationInfo* a = Subject_.Animation();
        if (a) {
            // A frame off the keyframes is named by its two neighbours: past keyframe 2 of 5 it
            // reads "between keyframes 2 and 3 of 5".
            const KeyframePlace place = Subject_.PlaceOf(Frame_);
            const auto k = place.Keyframe;
            const QString at = place.OnKeyframe() ? QStringLiteral("keyframe %1 of %2").arg(k).arg(a->Keyframes)
                                         : QStringLiteral("between keyframes %1 and %2 of %3").arg(k).arg(k + 1).arg(a->Keyframes);
            caption += QStringLiteral("\nAnimation %1 (state %2), frame %3, %4").arg(a->Index).arg(a->StateId).arg(Frame_).arg(at);
            FrameLabel->setText(FrameText(Frame_, Subject_.FirstFrame(), Subject_.LastFrame()));
        } else if (Subject_.HasRig() && !Subject_.IsStatic()) {
            caption += QStringLiteral("\nNo animations: shown in its rest pose");
        }
        // Textures that are there but cannot be used are a remark in the caption and not a
        // problem: the object is still drawn, flat-shaded.
        if (const auto& textures = Subject_.Textures(); textures && !textures->Usable)
            caption += QLatin1Char('\n') + QString::fromStdString(FlatShadedNote(textures->Version));
        // A problem with the rig is told in place of the pose's own, so a movable never lists
        // both. A static mesh has no pose to miss.
        if (!Subject_.RigProblem().empty()) problems << QString::fromStdString(Subject_.RigProblem());
        else if (!Shown_.Posed && !Subject_.IsStatic()) problems << QString::fromStdString(Shown_.Problem);
        // The first few broken meshes by name, the rest counted.
        constexpr std::size_t kNamed = 3;
        const std::vector<std::string>& broken = Subject_.Meshes().Problems;
        // With 5 broken meshes three are named and the line after them counts the other 2; with 3
        // or fewer that line is left out.
        for (std::size_t i = 0; i < broken.size() && i < kNamed; ++i) problems << QString::fromStdString(broken[i]);
        if (broken.size() > kNamed)
            problems << QStringLiteral("and %1 more meshes do not decode").arg(broken.size() - kNamed);
    }
    // Only an animation writes the frame label above, so without one the text of the last
    // animation has to be cleared.
    if (!Subject_.Animation()) FrameLabel->setText(QString());
    Problem_ = problems.join(QLatin1Char('\n'));
    ProblemLabel->setText(Problem_);
    // An empty label is hidden so that it takes no room under the view.
    ProblemLabel->setVisible(!Problem_.isEmpty());

    const PreviewPicture picture{PictureOf(Subject_, Shown_), caption, {}};
    // The problem is told once, in the label under the view, not again in the picture.
    View->SetPicture(picture);
}
