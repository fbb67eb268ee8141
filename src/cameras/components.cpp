#include "cameras/components.h"

#include "platform/scene/registry.h"

namespace cameras {

void RegisterComponents(platform::Registry& registry) {}

}  // namespace cameras
