#pragma once
// The truck's parking sensors: in reverse they watch behind the rear bumper, otherwise ahead of
// the front one, and beep faster as the nearest obstacle comes within `range`, a pip every
// `slowest` seconds at the edge down to every `fastest` at `closest`; a small bar under the
// parking bar fills as it nears. The truck's own rig (a coupled trailer) is not an obstacle,
// nor is what it drives on: a collider whose role is Drivable (the ground, a hump's slopes).
#include <string>

#include "platform/core/object.h"
#include "platform/vehicle/drivetrain.h"

namespace driving {

class ParkingAid : public platform::Component {
  public:
    platform::Ref<platform::Drivetrain> drivetrain;   // the vehicle's own when not set
    platform::Ref<platform::GameObject> front, rear;  // bumpers: where the sensors sit
    float range = 2;                                  // m
    float closest = 0.3f;                             // m: from here the pips run together
    float slowest = 0.7f, fastest = 0.12f;            // s between pips
    float spread = 2.2f;                              // m across the bumper the sensors span
    float height = 0.35f;                             // m above the bumper's origin
    std::string image = "BarBrake";
    float distance = -1;  // state: m to the nearest obstacle watched, -1 when none in range

    void Awake() override;
    void Update() override;
    void OnGUI() override;

  private:
    // From `bumper` outward along `direction`: the nearest hit that is not the rig.
    float Nearest(const platform::GameObject& bumper, platform::Vector3 direction) const;
    bool OwnRig(const platform::Rigidbody* body) const;

    float sincePip_ = 0;  // s

  public:
    static void Describe(platform::ClassBuilder<ParkingAid>& c);
};

}  // namespace driving
