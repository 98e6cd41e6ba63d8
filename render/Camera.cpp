#include "Camera.h"

#include "Scene.h"

#include <algorithm>
#include <cmath>

RenderCamera FrameScene(const Scene& scene) {
    RenderCamera camera;
    Vec3 min, max;
    if (SceneBounds(scene, min, max)) {
        camera.Target = 0.5 * (min + max);
        const Vec3 half = 0.5 * (max - min);
        camera.Radius = std::sqrt(Dot(half, half));
    } else if (!scene.Joints.empty()) {
        camera.Target = scene.Joints.front();
    }
    return camera;
}

Projection::Projection(const RenderCamera& camera, int width, int height)
    : CosYaw_(std::cos(camera.Yaw)), SinYaw_(std::sin(camera.Yaw)), CosPitch_(std::cos(camera.Pitch)),
      SinPitch_(std::sin(camera.Pitch)), Target_(camera.Target) {
    // Far enough back for the whole scene; the zoom narrows the view instead of moving the camera.
    const double radius = std::max(camera.Radius, 64.0);
    Distance_ = radius * 3;
    Near_ = Distance_ * 0.05;
    const double fit = std::min(width, height) * 0.5 / (radius * 1.1);
    Focal_ = fit * Distance_ * camera.Zoom;
    CentreX_ = width * 0.5;
    CentreY_ = height * 0.5;
}

Vec3 Projection::Turn(Vec3 d) const {
    // Turned by the yaw, then seen from the front (a half turn about Y), then tilted by the pitch.
    const double x1 = CosYaw_ * d.X - SinYaw_ * d.Z, z1 = SinYaw_ * d.X + CosYaw_ * d.Z;
    const double x = -x1, z = -z1;
    return {x, CosPitch_ * d.Y - SinPitch_ * z, SinPitch_ * d.Y + CosPitch_ * z};
}

Vec3 Projection::View(Vec3 world) const {
    Vec3 v = Turn(world - Target_);
    v.Z += Distance_;
    return v;
}
