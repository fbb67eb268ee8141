/*
 * Hands one registry in turn to the platform's function and to that of each game module. A new
 * module needs its include and its call here before its components can be found by name.
 */
#include "game/components.h"

#include "ads/components.h"
#include "cameras/components.h"
#include "driving/components.h"
#include "effects/components.h"
#include "level/components.h"
#include "menus/components.h"
#include "objects/components.h"
#include "platform/host/engine_components.h"

namespace game {

void RegisterComponents(platform::Registry& registry) {
    platform::RegisterComponents(registry);
    ads::RegisterComponents(registry);
    cameras::RegisterComponents(registry);
    driving::RegisterComponents(registry);
    effects::RegisterComponents(registry);
    level::RegisterComponents(registry);
    menus::RegisterComponents(registry);
    objects::RegisterComponents(registry);
}

}  // namespace game
