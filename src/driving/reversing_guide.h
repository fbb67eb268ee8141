#pragma once
// While the vehicle is in reverse, lays its children (small marks) on the ground along the path
// that the guide's own point will take backwards with the steering as it stands: the front
// wheels' angle turns the vehicle about a point in line with its fixed axles. On a trailer
// level the guide sits on the coupling point, so the marks show whether it meets the king pin.
#include <vector>

#include "platform/core/object.h"
#include "platform/physics/wheel_collider.h"
#include "platform/vehicle/drivetrain.h"

namespace driving {

class ReversingGuide : public platform::Component {
  public:
    platform::Ref<platform::Drivetrain> drivetrain;  // on the vehicle's root
    std::vector<platform::Ref<platform::WheelCollider>> steeredWheels;
    std::vector<platform::Ref<platform::WheelCollider>> fixedWheels;  // the axles it turns about
    float spacing = 1;     // m the vehicle backs between one mark and the next
    float lift = 0.03f;    // m above the ground
    bool showing = false;  // state: the marks are out

    void Start() override;
    void Update() override;

  private:
    void Show(bool show);

  public:
    static void Describe(platform::ClassBuilder<ReversingGuide>& c);
};

}  // namespace driving
