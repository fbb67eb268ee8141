/*
 * Gives a light's colour and intensity the field names "color" and "intensity".
 */
#include "platform/render/light.h"

#include "platform/core/registry.h"

namespace platform {

void Light::Describe(platform::ClassBuilder<Light>& c) {
    c.field("color", &Light::color).field("intensity", &Light::intensity);
}

}  // namespace platform
