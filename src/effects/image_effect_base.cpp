#include "effects/image_effect_base.h"

namespace effects {

using namespace platform;

void ImageEffectBase::Start() {
    if (!SystemInfo::supportsImageEffects()) {
        SetEnabled(false);
        return;
    }
    if (shader.empty() || !IsShaderSupported(shader)) SetEnabled(false);
}

Material& ImageEffectBase::material() {
    if (!material_) {
        // Made at run time for this effect alone; no scene ever saves it.
        material_ = std::make_unique<Material>();
        material_->shader = shader;
        material_->name = shader + " (effect)";
    }
    return *material_;
}

void ImageEffectBase::OnDisable() {
    material_.reset();
}

}  // namespace effects
