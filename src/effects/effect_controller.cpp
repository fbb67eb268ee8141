/*
 * Applies one decision to the linked effects at every Update, so a change of quality level takes
 * hold without a restart of the scene.
 */
#include "effects/effect_controller.h"

#include "platform/core/registry.h"
#include "platform/render/render_system.h"

namespace effects {

using namespace platform;

void EffectController::Update() {
    const bool on = QualitySettings::GetQualityLevel() > 2;
    // The four references have unrelated types, so they are cast to their common base to share one
    // loop; unset ones arrive as null and are skipped.
    for (Component* effect :
         {static_cast<Component*>(generate2dReflection.get()),
          static_cast<Component*>(glowEffect.get()), static_cast<Component*>(motionBlur.get()),
          static_cast<Component*>(colorCorrection.get())})
        if (effect) effect->SetEnabled(on);
}

void EffectController::Describe(platform::ClassBuilder<EffectController>& c) {
    c.field("generate2dReflection", &EffectController::generate2dReflection)
        .field("glowEffect", &EffectController::glowEffect)
        .field("motionBlur", &EffectController::motionBlur)
        .field("colorCorrection", &EffectController::colorCorrection);
}

}  // namespace effects
