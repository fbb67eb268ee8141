#include "ads/components.h"

#include "platform/scene/registry.h"

namespace ads {

void RegisterComponents(platform::Registry& registry) {}

}  // namespace ads
