/*
 * Leaves the registry it is given unchanged: the function body is empty.
 */
#include "platform/scene/engine_components.h"

#include "platform/scene/registry.h"

namespace platform {

void RegisterComponents(platform::Registry& registry) {}

}  // namespace platform
