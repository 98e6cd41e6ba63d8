#include "PreviewFraming.h"

#include "render/SubjectScenes.h"

std::optional<RenderCamera> FrameSubject(const PreviewSubject& subject) {
    if (const DecodedMesh* mesh = subject.StaticMesh()) return FrameScene(StaticScene(*mesh, subject.StaticRecord()));
    if (!subject.HasRig()) return std::nullopt;
    const PreviewFrame first = subject.KeyframeAt(0);
    if (!first.Posed) return std::nullopt;
    // The meshes alone: bones and the keyframe's box are no part of the bounds.
    return FrameScene(PosedScene(MovableRig{}, subject.Meshes(), *first.Posed, std::nullopt));
}
