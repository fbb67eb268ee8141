#pragma once
// A glow over the bright parts of the picture.
#include "effects/image_effect_base.h"

namespace effects {

class GlowEffect : public ImageEffectBase {
  public:
    float glowIntensity = 1.5f;

    void OnRenderImage(platform::RenderTexture& source,
                       platform::RenderTexture& destination) override;
    static void Describe(platform::ClassBuilder<GlowEffect>& c);
};

// Saturation and a tint over the picture.
class ColorCorrectionEffect : public ImageEffectBase {
  public:
    float saturation = 1.1f;
    platform::Color tint{1, 1, 1, 1};

    void OnRenderImage(platform::RenderTexture& source,
                       platform::RenderTexture& destination) override;
    static void Describe(platform::ClassBuilder<ColorCorrectionEffect>& c);
};

// Stands for the generator of the scenery's 2D reflections; the quality rule switches it.
class Generate2DReflection : public platform::Component {
  public:
    static void Describe(platform::ClassBuilder<Generate2DReflection>& c);
};

}  // namespace effects
