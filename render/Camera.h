#pragma once
// An orbit around a target point and the perspective it makes. Yaw 0 and
// pitch 0 are the front view: the camera on the +Z side looking back along
// -Z at an object's face (characters face +Z); yaw turns the camera about the
// vertical axis towards the object's right (+X), pitch raises it to look down.
// Screen X runs right and Y down.
#include "pose/PoseMath.h"

struct Scene;

struct RenderCamera {
    static constexpr double kHomeYaw = 0.6, kHomePitch = 0.25; // radians: a three-quarter view from the front
    double Yaw = kHomeYaw;
    double Pitch = kHomePitch;
    double Zoom = 1;
    Vec3 Target;         // the point the camera turns about
    double Radius = 512; // of the scene around Target, in file units
};

// The camera that frames the scene's meshes (home angles, zoom 1).
RenderCamera FrameScene(const Scene& scene);

// World to view to screen for one camera and picture size: view space has X
// right, Y down and Z the depth away from the camera.
class Projection {
public:
    Projection(const RenderCamera& camera, int width, int height);
    Vec3 View(Vec3 world) const;
    // Turns a direction (a normal) into view space, without moving it.
    Vec3 Turn(Vec3 direction) const;
    // Whether a view-space point is far enough in front of the camera to project.
    bool Visible(Vec3 view) const { return view.Z > Near_; }
    double Near() const { return Near_; }
    double ScreenX(Vec3 view) const { return CentreX_ + view.X * Focal_ / view.Z; }
    double ScreenY(Vec3 view) const { return CentreY_ + view.Y * Focal_ / view.Z; }

private:
    double CosYaw_, SinYaw_, CosPitch_, SinPitch_;
    Vec3 Target_;
    double Distance_, Focal_, Near_, CentreX_, CentreY_;
};
