#include "driving/components.h"

#include "platform/scene/registry.h"

namespace driving {

void RegisterComponents(platform::Registry& registry) {}

}  // namespace driving
