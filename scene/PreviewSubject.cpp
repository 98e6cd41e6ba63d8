/*
 * Copies one movable or static mesh out of a wad and turns its keyframes into poses on demand.
 * Both loaders clear the previous subject first, so LoadAnimation has to follow LoadMovable and be
 * called again after each reload. FrameAt maps a frame number to a place among the keyframes, then
 * hands over to KeyframeAt or blends two neighbours, reading through ReadKeyframe. A PellomarError
 * from building the rig or reading a keyframe is kept as text, which the frame returned without a
 * pose carries.
 */
#include "PreviewSubject.h"

#include "pose/Subjects.h"
#include "wad/PellomarError.h"
#include "wad/RecordView.h"
#include "wad/Wad.h"

#include <algorithm>

std::int32_t PreviewSubject::MovableCount(const TWad& wad) {
    return wad.Loaded ? std::int32_t(wad.Movables.size()) : 0;
}

std::int32_t PreviewSubject::StaticCount(const TWad& wad) {
    return wad.Loaded ? std::int32_t(wad.StaticMeshes.size()) : 0;
}

std::int32_t PreviewSubject::OwnerOf(const TWad& wad, std::int64_t a) {
    return wad.Loaded ? std::int32_t(AnimationOwner(wad, a)) : -1;
}

std::vector<std::int32_t> PreviewSubject::MeshDonors(const TWad& wad, std::int32_t m) {
    // Also covers a wad that is not loaded: MovableCount is then 0, so every m is refused.
    if (m < 0 || m >= MovableCount(wad)) return {};
    std::vector<std::int32_t> donors = MeshesFromChoices(wad, m);
    std::erase(donors, m);
    return donors;
}

PreviewTextures::PreviewTextures(const TWad& wad)
    : Usable(wad.Loaded && HasTextureFacts(wad)), Version(wad.Version) {
    // Version is kept even so; the table, bitmap and pages stay empty.
    if (!Usable) return;
    Table = wad.Textures;
    if (wad.TextureBitmap && wad.TextureSize > 0)
        Bitmap.assign(wad.TextureBitmap.get(), wad.TextureBitmap.get() + wad.TextureSize);
    // Has to come after Bitmap is filled, since the pages are laid over its bytes.
    Pages = TexturePages(Bitmap);
}

// Assigning a fresh object resets every member to its initialiser. Textures are shared, so a
// holder of the old pointer keeps them alive.
void PreviewSubject::Clear() { *this = PreviewSubject(); }

void PreviewSubject::LoadStatic(const TWad& wad, std::int32_t s) {
    Clear();
    Object_ = {PreviewObject::Kind::Static, s};
    Textures_ = std::make_shared<const PreviewTextures>(wad);
    if (s >= 0 && std::size_t(s) < wad.StaticMeshes.size()) StaticRecord_ = wad.StaticMeshes[std::size_t(s)];
    try {
        // On failure StaticMesh_ stays empty and StaticMesh() returns nullptr, while the record
        // copied above is kept.
        StaticMesh_ = DecodeStaticMesh(wad, s);
    } catch (const PellomarError& e) {
        RigProblem_ = e.what();
    }
}

void PreviewSubject::LoadMovable(const RecordView& wad, std::int32_t m, std::int32_t meshesFrom,
                                 const MeshBudget& requireMeshes) {
    Clear();
    Object_ = {PreviewObject::Kind::Movable, m};
    Textures_ = std::make_shared<const PreviewTextures>(wad.Wad);
    try {
        Rig_ = BuildRig(wad, m);
        if (meshesFrom >= 0 && meshesFrom != m) {
            // Set before the meshes are swapped, so MeshesFrom() still names the donor if that
            // throws.
            MeshDonor_ = meshesFrom;
            Rig_ = WithMeshesOf(wad.Wad, *Rig_, meshesFrom);
        }
    } catch (const PellomarError& e) {
        // BuildRig may have succeeded before WithMeshesOf threw; without the reset HasRig() would
        // report a rig still wearing its own meshes.
        Rig_.reset();
        RigProblem_ = e.what();
        return;
    }
    // Asked after the donor is applied, so the cost is that of the meshes about to be decoded.
    if (requireMeshes) {
        try {
            requireMeshes("the meshes of movable " + std::to_string(MeshDonor_ >= 0 ? MeshDonor_ : m),
                          RigMeshesDecodeBytes(wad.Wad, *Rig_));
        } catch (const PellomarError& e) {
            // Shown as a rig that cannot be drawn, by a caller that goes on.
            Rig_.reset();
            RigProblem_ = e.what();
            throw;
        }
    }
    Meshes_ = DecodeRigMeshes(wad.Wad, *Rig_);
    // One row is added per animation, in index order. LoadAnimation relies on this: with First at
    // 10, animation 12 is row 2.
    for (std::int32_t a = Rig_->Animations.First; a < Rig_->Animations.End; ++a) {
        const TWadAnimation& animation = wad.Animations[std::size_t(a)];
        PreviewAnimationInfo info;
        info.Index = a;
        info.StateId = animation.StateId;
        try {
            info.Keyframes = ::KeyframeCount(wad, a);
        } catch (const PellomarError&) {
            // The row is kept with a count of 0, as skipping it would shift the rows after it.
            info.Keyframes = 0;
        }
        info.FrameRate = KeyframeRate(animation);
        info.FrameStart = animation.FrameStart;
        info.FrameEnd = animation.FrameEnd;
        info.NextAnimation = animation.NextAnimation;
        info.NextFrame = animation.NextFrame;
        Animations_.push_back(info);
    }
}

void PreviewSubject::LoadAnimation(const RecordView& wad, std::int32_t a) {
    KeyframeCount_ = 0;
    FrameWords_.reset();
    AnimationProblem_.clear();
    AnimationRow_ = -1;
    if (!Rig_ || !Rig_->Animations.Contains(a)) return;
    // Set before the count is read, so Animation() and FirstFrame() still answer when counting
    // fails.
    AnimationRow_ = a - Rig_->Animations.First;
    std::int32_t count = 0;
    try {
        count = ::KeyframeCount(wad, a);
    } catch (const PellomarError& e) {
        AnimationProblem_ = e.what();
        return;
    }
    if (count == 0) AnimationProblem_ = "animation " + std::to_string(a) + " has no keyframes";
    auto words = std::make_shared<TWad>();
    words->Frames = wad.Wad.Frames;
    words->Animations.assign(wad.Animations.begin(), wad.Animations.end());
    FrameWords_ = std::move(words);
    // Assigned last: a nonzero count means that the rig, the row and FrameWords_ are all set.
    KeyframeCount_ = count;
}

// Dereferences the rig, the row and FrameWords_ unchecked, so callers first make sure that
// KeyframeCount_ is not 0.
PreviewSubject::Keyframe PreviewSubject::ReadKeyframe(std::int32_t k) const {
    Keyframe key;
    try {
        key.Values = ::ReadKeyframe(RecordView(*FrameWords_), Animation()->Index, k, std::int64_t(Rig_->Meshes.size()));
    } catch (const PellomarError& e) {
        key.Problem = e.what();
    }
    return key;
}

const PreviewAnimationInfo* PreviewSubject::Animation() const {
    return AnimationRow_ < 0 ? nullptr : &Animations_[std::size_t(AnimationRow_)];
}

std::int32_t PreviewSubject::FirstFrame() const {
    const PreviewAnimationInfo* info = Animation();
    return info ? info->FrameStart : 0;
}

std::int32_t PreviewSubject::LastFrame() const {
    const PreviewAnimationInfo* info = Animation();
    if (!info || KeyframeCount_ == 0) return FirstFrame();
    // Frames 0 to 19 give 19; a start of 76 with an end of 75 gives 76, never a last frame before
    // the first.
    return std::max<std::int32_t>(info->FrameStart, info->FrameEnd);
}

std::int32_t PreviewSubject::FrameOfKeyframe(std::int32_t k) const {
    const PreviewAnimationInfo* info = Animation();
    return info ? std::int32_t(::FrameOfKeyframe(k, info->FrameStart, info->FrameRate)) : 0;
}

KeyframePlace PreviewSubject::PlaceOf(std::int32_t frame) const {
    const PreviewAnimationInfo* info = Animation();
    return info ? PlaceOfFrame(frame, info->FrameStart, info->FrameRate) : KeyframePlace{};
}

PreviewFrame PreviewSubject::KeyframeAt(std::int32_t k) const {
    PreviewFrame frame;
    if (!Rig_) {
        frame.Problem = RigProblem_;
        return frame;
    }
    // Any k gets this pose, and Values stays empty because no keyframe was read.
    if (Animations_.empty()) {
        // Nothing to play: every mesh unturned at its offset.
        KeyframeValues rest;
        rest.Rotations.resize(Rig_->Meshes.size());
        frame.Posed = PoseRig(*Rig_, rest);
        return frame;
    }
    // With a count of 0 every k ends here. AnimationProblem_ is empty if LoadAnimation was not
    // called or was given an animation outside the rig's range.
    if (k < 0 || k >= KeyframeCount_) {
        frame.Problem = AnimationProblem_.empty() ? "no animation chosen" : AnimationProblem_;
        return frame;
    }
    const Keyframe key = ReadKeyframe(k);
    if (!key.Values) {
        frame.Problem = key.Problem;
        return frame;
    }
    frame.Values = key.Values;
    frame.Posed = PoseRig(*Rig_, *key.Values);
    return frame;
}

PreviewFrame PreviewSubject::FrameAt(std::int32_t frame) const {
    const PreviewAnimationInfo* info = Animation();
    // No keyframe is -1, so KeyframeAt picks the answer: the rig's problem, the rest pose of a rig
    // without animations, or the animation's problem.
    if (!info || KeyframeCount_ == 0) return KeyframeAt(-1);
    const KeyframePlace place = PlaceOf(frame);
    const std::int32_t last = KeyframeCount_ - 1;
    // Clamped before narrowing: with 5 keyframes, place 6 becomes keyframe 4.
    const auto k = std::int32_t(std::min<std::int64_t>(place.Keyframe, last));
    // The last keyframe has no successor to blend with, so k + 1 below stays in range.
    if (place.OnKeyframe() || k == last) return KeyframeAt(k);
    const Keyframe from = ReadKeyframe(k);
    const Keyframe to = ReadKeyframe(k + 1);
    // Towards a keyframe that cannot be read the earlier one stays until it is reached.
    if (!from.Values || !to.Values) return KeyframeAt(k);
    PreviewFrame out;
    out.Values = Interpolate(*from.Values, *to.Values, place.Between());
    out.Posed = PoseRig(*Rig_, *out.Values);
    return out;
}
