#pragma once
// Flashes the edge of the screen when the vehicle hits something: the object's screen texture
// (a frame that is clear in the middle) shows in `color`, as opaque as the hit is felt, and
// fades out over `duration`. Hidden the rest of the time, so it costs nothing to draw.
#include "driving/impact_meter.h"
#include "platform/screen/screen_elements.h"

namespace effects {

class EdgeFlash : public platform::Component {
  public:
    platform::Ref<driving::ImpactMeter> impacts;
    platform::Color color{1, 0.15f, 0.05f, 0.9f};  // its alpha for a hit felt at full strength
    float duration = 0.4f;                         // s

    void Start() override;
    void Update() override;

    // The flash's opacity `age` seconds into a hit felt at `felt`.
    float Opacity(float felt, float age) const;
    static void Describe(platform::ClassBuilder<EdgeFlash>& c);

  private:
    platform::Ref<platform::ScreenTexture> frame_;  // the object's own, found once
};

}  // namespace effects
