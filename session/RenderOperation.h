#pragma once
// Render: the preview's picture of one keyframe of a movable, or of a static
// mesh, from the record as commands see it, drawn by the core renderer as
// the window's preview draws it (SessionOperation.h). It returns the pixels
// and the texts the face writes over them (the caption, the problems and
// the renderer's note on polygons left out); the face encodes the picture
// and writes it through the one writer (OutputWriter.h), which it made
// ready before calling, so that an output that cannot be written costs no
// work.
//
// An object, animation or keyframe the WAD does not have is refused; one it
// has but cannot draw whole is drawn with its problem, as the window shows
// it. A movable without animations is drawn in its rest pose, whatever
// animation and keyframe are named. The meshes are measured against the
// session's budget before they are decoded.
#include "SessionOperation.h"

#include "render/Renderer.h"
#include "scene/PreviewSubject.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// An object as the face read it: an element index, or a slot name in any
// case (found among the session's objects, ObjectNaming.h).
struct RenderObjectName {
    std::int64_t Index = 0;
    std::string SlotName; // when not empty, the object is found by it; Index is unused
};

struct RenderRequest {
    bool Static = false; // a static mesh, else a movable
    RenderObjectName Object;
    // The movable whose meshes dress the movable's rig. None: its own, or
    // for LARA named by her slot name the WAD's LARA_SKIN (DefaultMeshesFrom).
    std::optional<RenderObjectName> MeshesFrom;
    std::int64_t Animation = 0; // of the whole WAD, one of the movable's
    std::int64_t Keyframe = 0;  // of that animation
    // The view mode, skeleton, boxes and grid (the face's --bare turns off the last three).
    RenderOptions View;
    // Degrees; none: the preview's home angles.
    std::optional<double> Yaw, Pitch;
    int Width = 800, Height = 600;
};

// What a request names, found, checked and loaded: what the render draws,
// and what the face's texture view shows.
struct RenderSubject {
    std::int32_t Object = 0;                 // its index among the movables or the static meshes
    std::optional<std::int32_t> MeshesFrom;  // as named, or chosen by default
    PreviewSubject Subject;
    PreviewFrame Frame; // the keyframe asked for (the rest pose without animations)
};

// Throws "<file>: cannot pose: movable 9 does not exist: the WAD has 3
// movables", "... animation 0 keyframe 1 does not exist: ...", a name no
// object bears, or the budget's refusal of the meshes.
RenderSubject ChooseRenderSubject(const WadSession& session, const RenderRequest& request);

struct RenderResult {
    RenderImage Image; // Width x Height
    // The caption's lines: "Movable 3", "Animation 5, keyframe 0", and why
    // the picture is flat-shaded when it is.
    std::vector<std::string> Caption;
    // What is wrong with what is drawn: the rig's problem or the keyframe's,
    // then each mesh that does not decode.
    std::vector<std::string> Problems;
    // The renderer's note when it left polygons out (Renderer::SkippedNote), else empty.
    std::string SkippedNote;
};

// Throws as ChooseRenderSubject does, and "<file>: cannot pose: a picture of
// W x H pixels would need ..." past the budget.
RenderResult RenderPicture(const WadSession& session, const RenderRequest& request);

// The session's budget for a subject's meshes (PreviewSubject::MeshBudget):
// the render's, and the window's preview's, so both refuse alike.
PreviewSubject::MeshBudget SessionMeshBudget(const WadSession& session);
