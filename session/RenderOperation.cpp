/*
 * Draws a picture of one static mesh or one movable at a keyframe, with its caption and the
 * problems met. RenderPicture measures the pixel buffers first, then ChooseRenderSubject turns the
 * request into a loaded subject and frame, and camera, scene and renderer work from that. A
 * request for something that does not exist throws, while a rig that cannot be built or a mesh
 * that does not decode is reported beside the picture. The subject is loaded in steps that depend
 * on each other: movable, then animation, then keyframe.
 */
#include "RenderOperation.h"

#include "ObjectNaming.h"

#include "pose/MovableRig.h"
#include "render/Camera.h"
#include "scene/PreviewFraming.h"
#include "scene/SubjectPicture.h"
#include "wad/PellomarError.h"
#include "wad/RecordView.h"
#include "wad/Wad.h"

#include <algorithm>
#include <numbers>

namespace {

// Takes the 64-bit index as requested, so that it is checked before it is narrowed to 32 bits; the
// negative test comes first because the cast would make such a value a huge one. With a count of
// 3, indices 0 to 2 pass.
void RequireExists(std::int64_t i, std::size_t count, const char* what, const char* plural) {
    if (i < 0 || std::size_t(i) >= count)
        throw PellomarError(std::string(what) + " " + std::to_string(i) + " does not exist: the WAD has " +
                            std::to_string(count) + " " + plural);
}

// The renderer's buffers for one picture: its pixels, depths and polygon ids.
constexpr std::uint64_t kPictureBytesPerPixel = sizeof(std::uint32_t) + sizeof(float) + sizeof(std::uint32_t);

std::vector<std::string> CaptionOf(const RenderRequest& request, const RenderSubject& chosen) {
    const PreviewSubject& subject = chosen.Subject;
    std::vector<std::string> lines;
    if (request.Static) {
        lines.push_back("Static " + std::to_string(chosen.Object) + " (object " +
                        std::to_string(subject.StaticRecord().IdObj) + ")");
    } else {
        std::string first = "Movable " + std::to_string(chosen.Object);
        // A negative value means the movable wears its own meshes, and the caption then says
        // nothing of them.
        if (subject.MeshesFrom() >= 0) first += " with the meshes of movable " + std::to_string(subject.MeshesFrom());
        lines.push_back(std::move(first));
        lines.push_back("Animation " + std::to_string(request.Animation) + ", keyframe " +
                        std::to_string(request.Keyframe));
    }
    // The note is added only when texture facts are present but not usable; a subject without any
    // gets no line.
    if (const auto& textures = subject.Textures(); textures && !textures->Usable)
        lines.push_back(FlatShadedNote(textures->Version));
    return lines;
}

// Gathers what kept the picture from being complete. A rig problem stands in for the frame's,
// since without a rig no keyframe is loaded, and a static mesh has no pose to miss. Problems of
// single meshes follow in either case.
std::vector<std::string> ProblemsOf(const RenderSubject& chosen) {
    const PreviewSubject& subject = chosen.Subject;
    std::vector<std::string> problems;
    if (!subject.RigProblem().empty()) problems.push_back(subject.RigProblem());
    else if (subject.Static() < 0 && !chosen.Frame.Posed) problems.push_back(chosen.Frame.Problem);
    for (const std::string& p : subject.Meshes().Problems) problems.push_back(p);
    return problems;
}

} // namespace

// The returned function holds a reference to the session, so it must not outlive it. It adds the
// input's size to the bytes asked for, because both are held at once.
PreviewSubject::MeshBudget SessionMeshBudget(const WadSession& session) {
    return [&session](const std::string& what, std::uint64_t bytes) {
        session.RequireWithinBudget(what, session.InputBytes() + bytes);
    };
}

RenderSubject ChooseRenderSubject(const WadSession& session, const RenderRequest& request) {
    return InFileStep(session.Name(), FileStep::Pose, [&] {
        const TWad& wad = session.Wad();
        RenderSubject chosen;
        // Named objects, in any case; LARA named comes with LARA_SKIN's meshes, as export gives her.
        const ObjectKind kind = request.Static ? ObjectKind::Static : ObjectKind::Movable;
        // The index counts only while the slot name is empty; a name replaces it below.
        std::int64_t object = request.Object.Index;
        if (!request.Object.SlotName.empty()) {
            const ObjectChoice choice = ChooseSessionObject(session, kind, request.Object.SlotName, FileStep::Pose);
            object = choice.Object.Index;
            // Meshes the caller asked for win over the default that comes with a name.
            if (!request.MeshesFrom) chosen.MeshesFrom = DefaultMeshesFrom(wad, choice);
        }
        std::optional<std::int64_t> meshesFrom = chosen.MeshesFrom;
        if (request.MeshesFrom) {
            meshesFrom = request.MeshesFrom->SlotName.empty()
                             ? request.MeshesFrom->Index
                             : ChooseSessionObject(session, ObjectKind::Movable, request.MeshesFrom->SlotName,
                                                   FileStep::Pose)
                                   .Object.Index;
        }
        if (request.Static) RequireExists(object, wad.StaticMeshes.size(), "static mesh", "static meshes");
        else RequireExists(object, wad.Movables.size(), "movable", "movables");
        // Checks the default meshes as well as requested ones, before either is narrowed below.
        if (meshesFrom) RequireExists(*meshesFrom, wad.Movables.size(), "movable", "movables");
        chosen.Object = std::int32_t(object);
        if (meshesFrom) chosen.MeshesFrom = std::int32_t(*meshesFrom);
        PreviewSubject& subject = chosen.Subject;
        if (request.Static) {
            subject.LoadStatic(wad, chosen.Object);
            return chosen;
        }
        // The record as every command sees it: with the outline's repairs.
        const RecordView view = session.CommandView();
        // -1 stands for the movable's own meshes.
        subject.LoadMovable(view, chosen.Object, chosen.MeshesFrom.value_or(-1), SessionMeshBudget(session));
        if (!subject.HasRig()) return chosen; // drawn with the rig's problem
        // A movable without animations has no animation to name: it is
        // drawn in its rest pose, as the window's preview shows it.
        if (subject.Rig().Animations.Count() == 0) {
            // Returns before the animation check, which would otherwise have to find the requested
            // number among none.
            chosen.Frame = subject.KeyframeAt(0);
            return chosen;
        }
        RequireOwnAnimation(subject.Rig(), request.Animation);
        subject.LoadAnimation(view, std::int32_t(request.Animation));
        const std::int64_t k = request.Keyframe;
        const std::int32_t keyframes = subject.KeyframeCount();
        if (k < 0 || k >= keyframes) {
            // With no keyframes there is no valid number to suggest, so the reason the subject
            // itself gives for frame 0 is thrown instead.
            if (keyframes == 0) throw PellomarError(subject.KeyframeAt(0).Problem);
            throw PellomarError("animation " + std::to_string(request.Animation) + " keyframe " + std::to_string(k) +
                                " does not exist: the animation has " + std::to_string(keyframes) + " keyframes");
        }
        // The narrowing is sound here because k was just found to lie below a 32-bit count.
        chosen.Frame = subject.KeyframeAt(std::int32_t(k));
        return chosen;
    });
}

RenderResult RenderPicture(const WadSession& session, const RenderRequest& request) {
    // What the renderer draws at most, each way.
    const int width = std::clamp(request.Width, 1, Renderer::kMaxSide);
    // Both sides are at least 1 from here on, so a request of 0 or less still gives a picture one
    // pixel wide or high.
    const int height = std::clamp(request.Height, 1, Renderer::kMaxSide);
    InFileStep(session.Name(), FileStep::Pose, [&] {
        // Uses the clamped sides, as the renderer does, and multiplies in 64 bits so that the
        // product cannot overflow an int. With 4-byte floats a pixel takes 12 bytes: 1920 x 1080
        // needs 24,883,200 on top of the input.
        session.RequireWithinBudget("a picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels",
                                    session.InputBytes() +
                                        std::uint64_t(width) * std::uint64_t(height) * kPictureBytesPerPixel);
    });
    const RenderSubject chosen = ChooseRenderSubject(session, request);
    // Framed as the window's preview frames it: around the animation's first keyframe.
    RenderCamera camera = FrameSubject(chosen.Subject).value_or(RenderCamera{});
    // Requested angles are in degrees and the camera's in radians: 90 becomes about 1.571. An
    // angle left out keeps the framing's own.
    if (request.Yaw) camera.Yaw = *request.Yaw * std::numbers::pi / 180;
    if (request.Pitch) camera.Pitch = *request.Pitch * std::numbers::pi / 180;
    const Scene scene = SceneOf(PictureOf(chosen.Subject, chosen.Frame));
    Renderer renderer;
    RenderResult result;
    result.Image = renderer.Render(scene, camera, request.View, width, height);
    result.Caption = CaptionOf(request, chosen);
    result.Problems = ProblemsOf(chosen);
    // Read after Render, since the note belongs to the picture this renderer has just drawn.
    result.SkippedNote = renderer.SkippedNote();
    return result;
}
