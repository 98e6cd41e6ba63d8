#pragma once
// What the preview shows, copied out of the record: one movable's rig and
// decoded meshes (or another movable's meshes on its rig), and the keyframes
// of one of its animations; or one static mesh with its record (for its two
// boxes); and the record's textures. The record may be reloaded or rebuilt
// while the preview is open; nothing here points into it. Keyframes are read
// when asked for, from a copy of the frame words and the animation table, so
// that an animation of many keyframes over a few stored words (65,535 reading
// one, or overlapping ones) costs the words, not keyframes times meshes.
#include "pose/AnimationClock.h"
#include "pose/KeyframeValues.h"
#include "pose/MeshDecode.h"
#include "pose/MovableRig.h"
#include "pose/Pose.h"
#include "pose/Textures.h"
#include "wad/WadRecords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct RecordView;

// One line of the animation picker, and what playing it needs.
struct PreviewAnimationInfo {
    std::int32_t Index = 0; // global animation index
    std::uint16_t StateId = 0;
    std::int32_t Keyframes = 0; // 0 when the count is undefined
    std::int32_t FrameRate = 1; // ticks per keyframe, at least 1
    std::uint16_t FrameStart = 0, FrameEnd = 0;
    std::uint16_t NextAnimation = 0, NextFrame = 0;
};

// A keyframe as the preview draws it: the pose, or why there is none.
struct PreviewFrame {
    std::optional<Pose> Posed;
    std::optional<KeyframeValues> Values; // for the keyframe's own box
    std::string Problem;                  // set when Posed is empty
};

// A copy of the record's texture table and bitmap, for drawing while the
// record changes. Empty (and Usable false) for a version without the texture
// facts: the preview then draws flat-shaded.
struct PreviewTextures {
    explicit PreviewTextures(const TWad& wad);
    PreviewTextures(const PreviewTextures&) = delete;
    PreviewTextures& operator=(const PreviewTextures&) = delete;

    bool Usable = false;
    std::int32_t Version = 0;
    std::vector<TWadTexture> Table;
    std::vector<std::uint8_t> Bitmap;
    TexturePages Pages; // over Bitmap
};

// A thing the preview can show: a movable or a static mesh, by its index in
// its own section.
struct PreviewObject {
    enum class Kind { Movable, Static };
    Kind What = Kind::Movable;
    std::int32_t Index = -1;
    friend bool operator==(const PreviewObject&, const PreviewObject&) = default;
};

class PreviewSubject {
public:
    // Movables and static meshes of the record (0 when none is loaded).
    static std::int32_t MovableCount(const TWad& wad);
    static std::int32_t StaticCount(const TWad& wad);
    // The movable that animation `a` belongs to, or -1.
    static std::int32_t OwnerOf(const TWad& wad, std::int64_t a);
    // The movables other than `m` whose meshes can dress m's rig.
    static std::vector<std::int32_t> MeshDonors(const TWad& wad, std::int32_t m);

    // Loads movable `m`: its rig, meshes and animation list. A movable whose
    // rig is broken keeps the reason in RigProblem() and has no animations.
    // With `meshesFrom` (one of MeshDonors) its rig and animations are dressed
    // in that movable's meshes. `requireMeshes`, when given, is told what
    // decoding the meshes would cost (RigMeshesDecodeBytes) before they are
    // decoded, and refuses by throwing: the budget of a session's run. The
    // refusal is thrown on, and kept in RigProblem() as for a broken rig, so
    // a caller that shows the subject anyway (the window's preview) shows it.
    using MeshBudget = std::function<void(const std::string& what, std::uint64_t bytes)>;
    void LoadMovable(const RecordView& wad, std::int32_t m, std::int32_t meshesFrom = -1,
                     const MeshBudget& requireMeshes = {});
    // Loads static mesh `s` instead of a movable: its mesh and record, or in
    // RigProblem() why its mesh cannot be shown.
    void LoadStatic(const TWad& wad, std::int32_t s);
    // Chooses animation `a` (one of the movable's): its keyframe count, and
    // a copy of what its keyframes are read from.
    void LoadAnimation(const RecordView& wad, std::int32_t a);
    void Clear();

    const PreviewObject& Object() const { return Object_; }
    bool IsStatic() const { return Object_.What == PreviewObject::Kind::Static; }
    // The movable shown, or -1 for a static mesh or nothing.
    std::int32_t Movable() const { return IsStatic() ? -1 : Object_.Index; }
    // The static mesh shown, or -1 for a movable or nothing.
    std::int32_t Static() const { return IsStatic() ? Object_.Index : -1; }
    std::int32_t MeshesFrom() const { return MeshDonor_; } // -1 when its own meshes
    bool HasRig() const { return Rig_.has_value(); }
    const MovableRig& Rig() const { return *Rig_; }
    const RigMeshes& Meshes() const { return Meshes_; }
    const std::string& RigProblem() const { return RigProblem_; }
    const std::vector<PreviewAnimationInfo>& Animations() const { return Animations_; }
    // The static mesh's record and decoded mesh (nullptr when it does not
    // decode or a movable is shown).
    const TWadStaticMesh& StaticRecord() const { return StaticRecord_; }
    const DecodedMesh* StaticMesh() const { return StaticMesh_ ? &*StaticMesh_ : nullptr; }
    // The textures of the record as loaded; never null after a Load.
    const std::shared_ptr<const PreviewTextures>& Textures() const { return Textures_; }

    // The animation loaded by LoadAnimation, or nullptr.
    const PreviewAnimationInfo* Animation() const;
    // The frame numbers the loaded animation plays, by its own numbering:
    // FrameStart to FrameEnd; one frame when it has no keyframes (or FrameEnd
    // lies before FrameStart), and 0 to 0 without an animation.
    std::int32_t FirstFrame() const;
    std::int32_t LastFrame() const;
    // Keyframes of the loaded animation.
    std::int32_t KeyframeCount() const { return KeyframeCount_; }
    // The frame number of keyframe `k`.
    std::int32_t FrameOfKeyframe(std::int32_t k) const;
    // Where frame number `frame` lies among the loaded animation's keyframes
    // (AnimationClock.h); keyframe 0 without an animation.
    KeyframePlace PlaceOf(std::int32_t frame) const;
    // The pose at frame number `frame`, between two keyframes when it lies
    // between them; past the last keyframe, that keyframe.
    PreviewFrame FrameAt(std::int32_t frame) const;
    // The pose of keyframe `k` alone.
    PreviewFrame KeyframeAt(std::int32_t k) const;

private:
    PreviewObject Object_;
    std::int32_t MeshDonor_ = -1;
    std::optional<MovableRig> Rig_;
    RigMeshes Meshes_;
    std::string RigProblem_;
    TWadStaticMesh StaticRecord_{};
    std::optional<DecodedMesh> StaticMesh_;
    std::shared_ptr<const PreviewTextures> Textures_;
    std::vector<PreviewAnimationInfo> Animations_;
    std::int32_t AnimationRow_ = -1; // in Animations_
    struct Keyframe {
        std::optional<KeyframeValues> Values;
        std::string Problem;
    };
    Keyframe ReadKeyframe(std::int32_t k) const;
    std::int32_t KeyframeCount_ = 0;
    // What the loaded animation's keyframes are read from: the record's
    // frame words and animation table, copied (no larger than the input).
    std::shared_ptr<const TWad> FrameWords_;
    std::string AnimationProblem_;
};
