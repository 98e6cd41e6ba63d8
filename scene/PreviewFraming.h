#pragma once
// Where the preview's camera looks for the subject shown: at the centre of
// a static mesh, or of a movable's meshes at its animation's first keyframe,
// so that playing does not sway the view; every keyframe of an animation is
// seen from the same place. The window's preview and the screenshot tool
// frame by this one rule, so that both draw a keyframe alike.
#include "PreviewSubject.h"

#include "render/Camera.h"

#include <optional>

// The camera at the home angles and zoom that frames the subject; none when
// it has nothing to frame (no mesh, or a first keyframe that cannot be posed).
std::optional<RenderCamera> FrameSubject(const PreviewSubject& subject);
