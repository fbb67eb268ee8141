#include "objects/components.h"

#include "platform/scene/registry.h"

namespace objects {

void RegisterComponents(platform::Registry& registry) {}

}  // namespace objects
