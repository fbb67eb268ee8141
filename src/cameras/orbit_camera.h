#pragma once
// The orbit camera: keeps its object on a sphere around a target, looking at a point above the
// target's origin. The middle mouse button orbits, the scroll wheel zooms; without input it
// keeps a rigid offset from the moving target.
#include <cstdint>

#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace cameras {

class camera : public platform::Component {
  public:
    platform::Ref<platform::Transform> cam_target;
    float cam_target_height = 1;
    float cam_distance = 12;
    std::int32_t max_cam_distance = 12;
    std::int32_t min_cam_distance = 12;
    float x_speed = 250;
    float y_speed = 120;
    std::int32_t y_min_limit = 45;
    std::int32_t y_max_limit = 45;
    std::int32_t zoom_rate = 20;
    float x = 0;  // yaw, degrees
    float y = 0;  // pitch, degrees

    void Start() override;
    void LateUpdate() override;

    // Takes one turn of 360 off an angle beyond a full turn, then clamps it to [min, max].
    static float ClampAngle(float angle, float min, float max);
    static void Describe(platform::ClassBuilder<camera>& c);
};

}  // namespace cameras
