#pragma once
// Draws a posed movable with QPainter, so it runs on any platform and into
// an image: flat-shaded polygons sorted back to front under a fixed light,
// the skeleton (each pivot joined to its parent's), the keyframe's bounding
// box and a floor grid at height 0.
#include "pose/MeshDecode.h"
#include "pose/MovableRig.h"
#include "pose/Pose.h"
#include "pose/PoseMath.h"

#include <QPointF>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QPainter;
class QRect;

// An orbit around a target point. Yaw turns about the vertical (Y) axis,
// pitch tilts towards looking down; zoom scales the picture.
struct PreviewCamera {
    static constexpr double kHomeYaw = 2.1, kHomePitch = 0.25;
    double Yaw = kHomeYaw;
    double Pitch = kHomePitch;
    double Zoom = 1;
    Vec3 Target;        // the point the camera turns about
    double Radius = 512; // of the scene around Target, in file units
};

struct PreviewPicture {
    const MovableRig* Rig = nullptr;
    const RigMeshes* Meshes = nullptr;
    const Pose* Posed = nullptr;                       // nothing but the grid without it
    std::optional<std::array<std::int16_t, 6>> Box;     // X1, X2, Y1, Y2, Z1, Z2
    QString Caption;                                    // top left
    QString Problem;                                    // shown plainly, in red, below the caption
};

// The camera that frames a posed rig: target the centre of its bounds.
PreviewCamera FrameCamera(const Pose& pose, const RigMeshes& meshes);

// Reusable buffers, so a frame allocates nothing once warm.
class PreviewPainter {
public:
    void Draw(QPainter& painter, const QRect& area, const PreviewPicture& picture, const PreviewCamera& camera);

private:
    struct Face {
        double Depth;
        std::uint32_t First; // in Points_
        std::uint8_t Corners;
        std::uint8_t Shade; // 0 to 255
    };
    std::vector<Face> Faces_;
    std::vector<Vec3> View_;  // vertices of one mesh, in view space
    std::vector<QPointF> Points_; // the faces' corners on the screen
};
