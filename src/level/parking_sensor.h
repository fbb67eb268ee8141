#pragma once
// The small sensor at a vehicle's centre that carries its goal trigger. The bay's "WinPoint"
// is the bay's inner part: the bay shrunk by the vehicle's footprint turned by `maxAngle`, so
// that the sensor meets it only with the whole vehicle inside the lines. A point cannot tell
// the heading, so the sensor's trigger is on only while the vehicle points within `maxAngle`
// of the bay's axis, nose in or backed in: a vehicle across the bay does not fit.
#include "platform/core/object.h"
#include "platform/physics/physics.h"

namespace level {

class ParkingSensor : public platform::Component {
  public:
    platform::Ref<platform::GameObject> bay;  // its forward axis runs along the bay
    float maxAngle = 6;                       // degrees off the bay's axis that still count
    bool aligned = false;                     // state: the trigger is on

    void Start() override;
    void FixedUpdate() override;

  private:
    void Follow();

    platform::Ref<platform::Collider> trigger_;  // the sensor's own, found once

  public:
    static void Describe(platform::ClassBuilder<ParkingSensor>& c);
};

}  // namespace level
