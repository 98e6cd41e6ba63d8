/*
 * Holds a self-contained copy of one object from the record, either a movable or a static mesh,
 * and turns frame numbers into poses. A load starts by clearing everything, then copies textures
 * and decodes what it can, storing the text of a caught PellomarError as the problem to show.
 * LoadAnimation needs the rig that LoadMovable built, and fills the keyframes that FrameCount,
 * KeyframeAt and FrameAt read. Posing never goes back to the record.
 */
#include "preview/PreviewSubject.h"

#include "pose/Subjects.h"
#include "wad/PellomarError.h"
#include "wad/Wad.h"

#include <algorithm>

std::int32_t PreviewSubject::MovableCount(const TWad& wad) {
    return wad.Loaded ? std::int32_t(wad.Movables.size()) : 0;
}

PreviewTextures::PreviewTextures(const TWad& wad)
    : Usable(wad.Loaded && HasTextureFacts(wad)), Version(wad.Version) {
    if (!Usable) return;
    Table = wad.Textures;
    // Bitmap has to be filled before Pages is built over it, and must not be resized afterwards.
    if (wad.TextureBitmap && wad.TextureSize > 0)
        Bitmap.assign(wad.TextureBitmap.get(), wad.TextureBitmap.get() + wad.TextureSize);
    Pages = TexturePages(Bitmap);
}

// Assigning a fresh object resets each field to its default in the header, so a field added there
// needs no line here.
void PreviewSubject::Clear() { *this = PreviewSubject(); }

void PreviewSubject::LoadStatic(const TWad& wad, std::int32_t s) {
    Clear();
    Static_ = s;
    Textures_ = std::make_shared<const PreviewTextures>(wad);
    // An index outside the table leaves the default record in place; the decoder below still gets
    // the index as given.
    if (s >= 0 && std::size_t(s) < wad.StaticMeshes.size()) StaticRecord_ = wad.StaticMeshes[std::size_t(s)];
    try {
        StaticMesh_ = DecodeStaticMesh(wad, s);
    } catch (const PellomarError& e) {
        RigProblem_ = e.what();
    }
}

void PreviewSubject::LoadMovable(const TWad& wad, std::int32_t m, std::int32_t meshesFrom) {
    Clear();
    Movable_ = m;
    Textures_ = std::make_shared<const PreviewTextures>(wad);
    try {
        Rig_ = BuildRig(wad, m);
        if (meshesFrom >= 0 && meshesFrom != m) {
            Rig_ = WithMeshesOf(wad, *Rig_, meshesFrom);
            // Set only once the swap has succeeded. If it throws, the movable's own rig is dropped
            // too and MeshesFrom_ stays -1.
            MeshesFrom_ = meshesFrom;
        }
    } catch (const PellomarError& e) {
        Rig_.reset();
        RigProblem_ = e.what();
        return;
    }
    Meshes_ = DecodeRigMeshes(wad, *Rig_);
    for (std::int32_t a = Rig_->Animations.First; a < Rig_->Animations.End; ++a) {
        const TWadAnimation& animation = wad.Animations[std::size_t(a)];
        PreviewAnimationInfo info;
        info.Index = a;
        info.StateId = animation.StateId;
        try {
            // Caught per animation, so one undefined count costs that row its number and not the
            // whole list.
            info.Keyframes = KeyframeCount(wad, a);
        } catch (const PellomarError&) {
            info.Keyframes = 0;
        }
        // FrameAt divides by this rate, so a stored 0 has to become 1.
        info.FrameRate = std::max<std::int32_t>(1, animation.FrameRate);
        Animations_.push_back(info);
    }
}

void PreviewSubject::LoadAnimation(const TWad& wad, std::int32_t a) {
    Keyframes_.clear();
    AnimationProblem_.clear();
    AnimationRow_ = -1;
    if (!Rig_ || !Rig_->Animations.Contains(a)) return;
    // Animations_ holds one entry per index from First on, so with First 40, animation 43 is row
    // 3.
    AnimationRow_ = a - Rig_->Animations.First;
    const std::int64_t meshes = std::int64_t(Rig_->Meshes.size());
    std::int32_t count = 0;
    try {
        count = KeyframeCount(wad, a);
    } catch (const PellomarError& e) {
        AnimationProblem_ = e.what();
        return;
    }
    if (count == 0) AnimationProblem_ = "animation " + std::to_string(a) + " has no keyframes";
    Keyframes_.resize(std::size_t(count));
    for (std::int32_t k = 0; k < count; ++k) {
        // An unreadable keyframe keeps its own reason, and the others stay playable.
        try {
            Keyframes_[std::size_t(k)].Values = ReadKeyframe(wad, a, k, meshes);
        } catch (const PellomarError& e) {
            Keyframes_[std::size_t(k)].Problem = e.what();
        }
    }
}

const PreviewAnimationInfo* PreviewSubject::Animation() const {
    return AnimationRow_ < 0 ? nullptr : &Animations_[std::size_t(AnimationRow_)];
}

std::int32_t PreviewSubject::FrameCount() const {
    const PreviewAnimationInfo* info = Animation();
    if (!info || Keyframes_.empty()) return 1;
    // Four keyframes at rate 5 give (4 - 1) * 5 + 1 = 16 frames, 0 to 15; the last keyframe adds a
    // single frame.
    return (std::int32_t(Keyframes_.size()) - 1) * info->FrameRate + 1;
}

PreviewFrame PreviewSubject::KeyframeAt(std::int32_t k) const {
    PreviewFrame frame;
    if (!Rig_) {
        frame.Problem = RigProblem_;
        return frame;
    }
    if (Animations_.empty()) {
        // Nothing to play: every mesh unturned at its offset.
        KeyframeValues rest;
        rest.Rotations.resize(Rig_->Meshes.size());
        frame.Posed = PoseRig(*Rig_, rest);
        return frame;
    }
    // FrameAt passes -1 when no animation is loaded, which ends here unless the rig is missing or
    // there are no animations.
    if (k < 0 || std::size_t(k) >= Keyframes_.size()) {
        frame.Problem = AnimationProblem_.empty() ? "no animation chosen" : AnimationProblem_;
        return frame;
    }
    const Keyframe& key = Keyframes_[std::size_t(k)];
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
    if (!info) return KeyframeAt(-1);
    const std::int32_t rate = info->FrameRate;
    // At rate 5, frame 7 gives k = 1 and step = 2, so the pose lies 0.4 of the way from keyframe 1
    // to keyframe 2.
    const std::int32_t k = frame / rate, step = frame % rate;
    if (step == 0 || std::size_t(k + 1) >= Keyframes_.size()) return KeyframeAt(k);
    const Keyframe& from = Keyframes_[std::size_t(k)];
    const Keyframe& to = Keyframes_[std::size_t(k + 1)];
    // Towards a keyframe that cannot be read the earlier one stays until it is reached.
    if (!from.Values || !to.Values) return KeyframeAt(k);
    PreviewFrame out;
    out.Values = Interpolate(*from.Values, *to.Values, double(step) / rate);
    out.Posed = PoseRig(*Rig_, *out.Values);
    return out;
}
