#pragma once
// The level's main camera: like SmoothFollow3 it eases its yaw and height behind a target that
// the camera button may replace, but it stands higher, looks at a point ahead of the target so
// that the way to the parking zone stays on screen, and swings round to the other side while
// the target reverses, so the player sees where the truck is going. A target that carries a
// CameraFraming chooses its own distance, height and look-ahead (the top-down view).
#include "cameras/follow_camera.h"
#include "platform/core/object.h"

namespace cameras {

// How the main camera frames the object this sits on, in place of the camera's own values.
class CameraFraming : public platform::Component {
  public:
    float distance = 16;
    float height = 9;
    float lookAhead = 10;
    bool followTravel = true;  // swing round while the object's body moves backwards
    static void Describe(platform::ClassBuilder<CameraFraming>& c);
};

class GoalCamera : public SmoothFollow3 {
  public:
    float lookAhead = 10;       // metres ahead of the target along the way it travels
    float reverseSpeed = 0.5f;  // m/s backwards before the camera swings round, and forwards back
    bool reversing = false;

    void LateUpdate() override;

  private:
    // Whether the target's body is moving backwards, with a dead band so that the camera does
    // not swing to and fro while the truck stands still.
    bool Reversing(bool followTravel);

  public:
    static void Describe(platform::ClassBuilder<GoalCamera>& c);
};

}  // namespace cameras
