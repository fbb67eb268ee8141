#pragma once
// Switches the game's image effects with the device's graphics quality: on above level 2,
// off at 2 and below, every frame, so the rule wins over anything else that toggles them.
#include "effects/glow_effect.h"
#include "effects/motion_blur_edge.h"
#include "platform/core/ref.h"

namespace effects {

class EffectController : public platform::Component {
  public:
    platform::Ref<Generate2DReflection> generate2dReflection;
    platform::Ref<GlowEffect> glowEffect;
    platform::Ref<MotionBlurEdge> motionBlur;
    platform::Ref<ColorCorrectionEffect> colorCorrection;

    void Update() override;
    static void Describe(platform::ClassBuilder<EffectController>& c);
};

}  // namespace effects
