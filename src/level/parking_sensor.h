#pragma once
// The small sensor at a vehicle's centre that carries its goal trigger. The bay's "WinPoint"
// (`zone`) is the bay's inner part: the bay shrunk by the vehicle's footprint turned by
// `maxAngle`, so that the sensor meets it only with the whole vehicle inside the lines. A point
// cannot tell the heading, so the sensor counts only while the vehicle points within `maxAngle`
// of the bay's axis, nose in or backed in: a vehicle across the bay does not fit.
//
// Parking is standing, not rolling through: the trigger goes on only once the vehicle has stood
// inside the lines, along the bay and slower than `maxSpeed`, for `holdSeconds` (a trailer's
// goal trigger itself wakes only once it is coupled). `fill` tells how far that wait has come;
// moving or leaving the lines empties it.
#include "platform/core/object.h"
#include "platform/physics/physics.h"

namespace level {

class ParkingSensor : public platform::Component {
  public:
    platform::Ref<platform::GameObject> bay;    // its forward axis runs along the bay
    platform::Ref<platform::BoxCollider> zone;  // the bay's inner part ("WinPoint")
    float maxAngle = 6;                         // degrees off the bay's axis that still count
    float maxSpeed = 1 / 3.6f;                  // m/s over the ground: 1 km/h
    float holdSeconds = 1;                      // of standing still in the lines
    bool aligned = false;                       // state: pointing along the bay
    bool inside = false;                        // state: its centre within the inner part
    float fill = 0;                             // state: [0, 1] of the wait; 1 turns it on

    void Start() override;
    void FixedUpdate() override;

  private:
    void Follow(float dt);
    bool Aligned() const;
    bool Inside() const;

    platform::Ref<platform::BoxCollider> trigger_;  // the sensor's own, found once
    platform::Ref<platform::Rigidbody> vehicle_;    // the body it rides on
    float held_ = 0;                                // seconds stood so far

  public:
    static void Describe(platform::ClassBuilder<ParkingSensor>& c);
};

}  // namespace level
