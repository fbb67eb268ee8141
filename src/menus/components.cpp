#include "menus/components.h"

#include "platform/scene/registry.h"

namespace menus {

void RegisterComponents(platform::Registry& registry) {}

}  // namespace menus
