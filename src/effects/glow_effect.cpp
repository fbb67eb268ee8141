/*
 * Draws two full-picture effects, glow and colour correction, through the material their shared
 * base makes on first use. Both send their fields to the shader at each draw, so a value changed
 * while running shows in the next picture.
 */
#include "effects/glow_effect.h"

#include "platform/core/registry.h"
#include "platform/render/render_system.h"

namespace effects {

using namespace platform;

void GlowEffect::OnRenderImage(RenderTexture& source, RenderTexture& destination) {
    Material& m = material();
    m.SetFloat("_GlowIntensity", glowIntensity);
    // Passes the picture's size in pixels, read from the source each time so that it follows a
    // change of resolution.
    m.SetVector("_WindowsCorrection",
                {static_cast<float>(source.width()), static_cast<float>(source.height()), 0, 0});
    Graphics::Blit(source, destination, m);
}

void ColorCorrectionEffect::OnRenderImage(RenderTexture& source, RenderTexture& destination) {
    Material& m = material();
    m.SetFloat("_Saturation", saturation);
    m.SetVector("_Tint", {tint.r, tint.g, tint.b, tint.a});
    Graphics::Blit(source, destination, m);
}

void GlowEffect::Describe(platform::ClassBuilder<GlowEffect>& c) {
    // The shader name lives in the base class, so it needs ShaderField to fit this class's table.
    c.field("shader", ShaderField<GlowEffect>()).field("glowIntensity", &GlowEffect::glowIntensity);
}

void ColorCorrectionEffect::Describe(platform::ClassBuilder<ColorCorrectionEffect>& c) {
    c.field("shader", ShaderField<ColorCorrectionEffect>())
        .field("saturation", &ColorCorrectionEffect::saturation)
        .field("tint", &ColorCorrectionEffect::tint);
}

void Generate2DReflection::Describe(platform::ClassBuilder<Generate2DReflection>&) {}

}  // namespace effects
