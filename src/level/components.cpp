#include "level/components.h"

#include "platform/scene/registry.h"

namespace level {

void RegisterComponents(platform::Registry& registry) {}

}  // namespace level
