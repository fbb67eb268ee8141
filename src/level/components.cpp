#include "level/components.h"

#include "level/BotonesResultado.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "level/LoadLevel.h"
#include "level/oyunskorekrni.h"
#include "level/pausemenu.h"
#include "platform/scene/registry.h"

namespace level {

void RegisterComponents(platform::Registry& registry) {
    registry.Add<BotonesResultado>("BotonesResultado");
    registry.Add<GameManager>("GameManager");
    registry.Add<LevelManager>("LevelManager");
    registry.Add<LoadLevel>("LoadLevel");
    registry.Add<oyunskorekrni>("oyunskorekrni");
    registry.Add<pausemenu>("pausemenu");
}

}  // namespace level
