/*
 * Binds component classes to string keys in the caller's registry. Each key is a literal of its
 * own, so renaming a class does not change the name that scene files use; changing a key does.
 */
#include "level/components.h"

#include "level/game_manager.h"
#include "level/level_layout.h"
#include "level/level_manager.h"
#include "level/loading_scene.h"
#include "level/panel_button.h"
#include "level/parking_meter.h"
#include "level/parking_sensor.h"
#include "level/pause_menu.h"
#include "platform/core/registry.h"

namespace level {

void RegisterComponents(platform::Registry& registry) {
    registry.Add<BotonesResultado>("BotonesResultado");
    registry.Add<GameManager>("GameManager");
    registry.Add<LevelManager>("LevelManager");
    registry.Add<LoadLevel>("LoadLevel");
    registry.Add<oyunskorekrni>("oyunskorekrni");
    registry.Add<pausemenu>("pausemenu");
    registry.Add<ParkingSensor>("ParkingSensor");
    registry.Add<ParkingMeter>("ParkingMeter");
}

}  // namespace level
