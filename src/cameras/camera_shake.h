#pragma once
// Shakes the camera for a moment when the vehicle hits something, as far as the hit is felt.
// It moves the camera after the camera's own follow logic and takes the move back before the
// next frame's, so the follow logic never sees its own picture shaken.
#include "driving/impact_meter.h"

namespace cameras {

class CameraShake : public platform::Component {
  public:
    platform::Ref<driving::ImpactMeter> impacts;
    float amplitude = 0.35f;  // m, each way, for a hit felt at full strength
    float duration = 0.5f;    // s the shake takes to die away
    float frequency = 14;     // Hz

    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

    // How far the camera stands off its place `age` seconds into a hit felt at `felt`.
    platform::Vector3 Offset(float felt, float age) const;

    // How far the camera stands off its place now, in its parent's space.
    platform::Vector3 applied() const { return applied_; }

  private:
    platform::Vector3 applied_{0, 0, 0};  // in the parent's space

  public:
    static void Describe(platform::ClassBuilder<CameraShake>& c);
};

}  // namespace cameras
