#pragma once
// What the preview shows, copied out of the record: one movable's rig and
// decoded meshes (or another movable's meshes on its rig), and the keyframes
// of one of its animations; or one static mesh with its two boxes. The record
// may be reloaded or rebuilt while the preview is open; nothing here points
// into it.
#include "pose/KeyframeValues.h"
#include "pose/MeshDecode.h"
#include "pose/MovableRig.h"
#include "pose/Pose.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TWad;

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

// A thing the preview can show: a movable or a static mesh, by its index in
// its own section.
struct PreviewObject {
    enum class Kind { Movable, Static };
    Kind What = Kind::Movable;
    std::int32_t Index = -1;
    friend bool operator==(const PreviewObject&, const PreviewObject&) = default;
};

using PreviewBox = std::array<std::int16_t, 6>; // X1, X2, Y1, Y2, Z1, Z2

class PreviewSubject {
public:
    // Movables and static meshes of the record (0 when none is loaded).
    static std::int32_t MovableCount(const TWad& wad);
    static std::int32_t StaticCount(const TWad& wad);
    // The movable that animation `a` belongs to, or -1.
    static std::int32_t OwnerOf(const TWad& wad, std::int64_t a);
    // The movables other than `m` whose rigs have as many meshes as m's.
    static std::vector<std::int32_t> MeshDonors(const TWad& wad, std::int32_t m);

    // Loads movable `m`: its rig, meshes and animation list. A movable whose
    // rig is broken keeps the reason in RigProblem() and has no animations.
    void LoadMovable(const TWad& wad, std::int32_t m);
    // Loads static mesh `s`: its one mesh, unturned, and its boxes.
    void LoadStatic(const TWad& wad, std::int32_t s);
    // Draws the loaded movable with the meshes of movable `donor` (one of
    // MeshDonors), or with its own for -1. The rig and animations stay.
    void UseMeshesOf(const TWad& wad, std::int32_t donor);
    // Reads every keyframe of animation `a` (one of the movable's).
    void LoadAnimation(const TWad& wad, std::int32_t a);
    void Clear();

    const PreviewObject& Object() const { return Object_; }
    bool IsStatic() const { return Object_.What == PreviewObject::Kind::Static; }
    // The movable shown, or -1 for a static mesh or nothing.
    std::int32_t Movable() const { return IsStatic() ? -1 : Object_.Index; }
    std::int32_t MeshDonor() const { return MeshDonor_; }
    bool HasRig() const { return Rig_.has_value(); }
    const MovableRig& Rig() const { return *Rig_; }
    const RigMeshes& Meshes() const { return Meshes_; }
    const std::string& RigProblem() const { return RigProblem_; }
    const std::vector<PreviewAnimationInfo>& Animations() const { return Animations_; }
    // A static mesh's visibility and collision boxes (VX1..VZ2, CX1..CZ2).
    const std::optional<PreviewBox>& VisibilityBox() const { return Visibility_; }
    const std::optional<PreviewBox>& CollisionBox() const { return Collision_; }

    // The animation loaded by LoadAnimation, or nullptr.
    const PreviewAnimationInfo* Animation() const;
    // The frame numbers the loaded animation plays, by its own numbering:
    // FrameStart to FrameEnd; one frame when it has no keyframes (or FrameEnd
    // lies before FrameStart), and 0 to 0 without an animation.
    std::int32_t FirstFrame() const;
    std::int32_t LastFrame() const;
    // Keyframes read for the loaded animation.
    std::int32_t KeyframeCount() const { return std::int32_t(Keyframes_.size()); }
    // The frame number of keyframe `k`.
    std::int32_t FrameOfKeyframe(std::int32_t k) const;
    // The pose at frame number `frame`, between two keyframes when it lies
    // between them; past the last keyframe read, that keyframe.
    PreviewFrame FrameAt(std::int32_t frame) const;
    // The pose of keyframe `k` alone.
    PreviewFrame KeyframeAt(std::int32_t k) const;

private:
    void LoadRig(const TWad& wad, const PreviewObject& object);

    PreviewObject Object_;
    std::int32_t MeshDonor_ = -1;
    std::optional<MovableRig> Rig_;
    RigMeshes Meshes_;
    RigMeshes OwnMeshes_; // kept while another movable's are shown
    std::string RigProblem_;
    std::optional<PreviewBox> Visibility_, Collision_;
    std::vector<PreviewAnimationInfo> Animations_;
    std::int32_t AnimationRow_ = -1; // in Animations_
    struct Keyframe {
        std::optional<KeyframeValues> Values;
        std::string Problem;
    };
    std::vector<Keyframe> Keyframes_;
    std::string AnimationProblem_;
};
