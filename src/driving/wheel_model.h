#pragma once
// A wheel model that follows its physics wheel: it sits where the tyre meets the ground,
// turns with the steering and rolls with the wheel's speed, and leaves slip marks while the
// tyre slides sideways.
#include <deque>

#include "platform/core/object.h"
#include "platform/physics/joints.h"
#include "platform/physics/wheel_collider.h"

namespace platform {
struct Template;
}

namespace driving {

class wheelnew : public platform::Component {
  public:
    platform::Ref<platform::WheelCollider> CorrespondingCollider;
    platform::Ref<platform::WheelCollider> CorrespondingColliderRotation;
    const platform::Template* SlipPrefab = nullptr;
    platform::Ref<platform::ConfigurableJoint> cfgJoint;
    bool acoplado = false;
    float RotationValue = 0;

    // Sideways slip (m/s) above which the tyre leaves a mark.
    static constexpr float kSlipMarkAbove = 1.5f;
    // A mark goes after this many seconds of game time, and the oldest goes once a wheel has
    // left this many, so that a long skid does not fill the scene.
    static constexpr float kSlipMarkSeconds = 4.0f;
    static constexpr std::size_t kSlipMarksPerWheel = 120;

    void Start() override;
    void Update() override;

  private:
    struct SlipMark {
        platform::Ref<platform::GameObject> object;
        float madeAt = 0;
    };
    void LeaveSlipMark(platform::Vector3 point);
    std::deque<SlipMark> slipMarks_;  // oldest first

  public:
    static void Describe(platform::ClassBuilder<wheelnew>& c);
};

}  // namespace driving
