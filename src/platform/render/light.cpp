#include "platform/render/light.h"

#include "platform/scene/registry.h"

namespace platform {
namespace {
const Registration<Light> kLight("Light", [](auto& c) {
    c.field("color", &Light::color).field("intensity", &Light::intensity);
});
}  // namespace
}  // namespace platform
