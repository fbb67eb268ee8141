#include "effects/components.h"

#include "platform/scene/registry.h"

namespace effects {

void RegisterComponents(platform::Registry& registry) {}

}  // namespace effects
