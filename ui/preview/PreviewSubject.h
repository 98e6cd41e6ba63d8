#pragma once
// What the preview shows, copied out of the record: one movable's rig and
// decoded meshes, and the keyframes of one of its animations. The record may
// be reloaded or rebuilt while the preview is open; nothing here points into it.
#include "pose/KeyframeValues.h"
#include "pose/MeshDecode.h"
#include "pose/MovableRig.h"
#include "pose/Pose.h"
#include "pose/Textures.h"
#include "wad/WadRecords.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct TWad;

// One line of the animation picker.
struct PreviewAnimationInfo {
    std::int32_t Index = 0; // global animation index
    std::uint16_t StateId = 0;
    std::int32_t Keyframes = 0; // 0 when the count is undefined
    std::int32_t FrameRate = 1; // ticks per keyframe, at least 1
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

class PreviewSubject {
public:
    // Movables of the record (empty when none is loaded).
    static std::int32_t MovableCount(const TWad& wad);

    // Loads movable `m`: its rig, meshes and animation list. A movable whose
    // rig is broken keeps the reason in RigProblem() and has no animations.
    // With `meshesFrom` (another movable with as many meshes) its rig and
    // animations are dressed in that movable's meshes.
    void LoadMovable(const TWad& wad, std::int32_t m, std::int32_t meshesFrom = -1);
    // Loads static mesh `s` instead of a movable: its mesh and boxes, or in
    // RigProblem() why its mesh cannot be shown.
    void LoadStatic(const TWad& wad, std::int32_t s);
    // Reads every keyframe of animation `a` (one of the movable's).
    void LoadAnimation(const TWad& wad, std::int32_t a);
    void Clear();

    std::int32_t Movable() const { return Movable_; }
    std::int32_t MeshesFrom() const { return MeshesFrom_; } // -1 when its own meshes
    // The static mesh loaded by LoadStatic (-1 when a movable is shown), its
    // record and its decoded mesh (nullptr when it does not decode).
    std::int32_t Static() const { return Static_; }
    const TWadStaticMesh& StaticRecord() const { return StaticRecord_; }
    const DecodedMesh* StaticMesh() const { return StaticMesh_ ? &*StaticMesh_ : nullptr; }
    // The textures of the record as loaded; never null after a Load.
    const std::shared_ptr<const PreviewTextures>& Textures() const { return Textures_; }
    bool HasRig() const { return Rig_.has_value(); }
    const MovableRig& Rig() const { return *Rig_; }
    const RigMeshes& Meshes() const { return Meshes_; }
    const std::string& RigProblem() const { return RigProblem_; }
    const std::vector<PreviewAnimationInfo>& Animations() const { return Animations_; }

    // The animation loaded by LoadAnimation, or nullptr.
    const PreviewAnimationInfo* Animation() const;
    // Frames of the loaded animation (ticks from its first keyframe to its last), at least 1.
    std::int32_t FrameCount() const;
    // The pose at `frame` (0 to FrameCount() - 1), between two keyframes when
    // it lies between them.
    PreviewFrame FrameAt(std::int32_t frame) const;
    // The pose of keyframe `k` alone.
    PreviewFrame KeyframeAt(std::int32_t k) const;

private:
    std::int32_t Movable_ = -1;
    std::int32_t MeshesFrom_ = -1;
    std::int32_t Static_ = -1;
    TWadStaticMesh StaticRecord_{};
    std::optional<DecodedMesh> StaticMesh_;
    std::shared_ptr<const PreviewTextures> Textures_;
    std::optional<MovableRig> Rig_;
    RigMeshes Meshes_;
    std::string RigProblem_;
    std::vector<PreviewAnimationInfo> Animations_;
    std::int32_t AnimationRow_ = -1; // in Animations_
    struct Keyframe {
        std::optional<KeyframeValues> Values;
        std::string Problem;
    };
    std::vector<Keyframe> Keyframes_;
    std::string AnimationProblem_;
};
