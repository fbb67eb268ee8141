#pragma once
// Loses the level when the cargo that carries it hits the ground ("Terrain") or a forbidden
// object ("yasak").
#include "level/level_manager.h"
#include "platform/physics/physics.h"

namespace objects {

class k_yeredustu : public platform::Component {
  public:
    platform::Ref<level::LevelManager> levelManager;

    static constexpr const char* kGround = "Terrain";
    static constexpr const char* kForbidden = "yasak";
    static constexpr const char* kReason = "Cargo !! Crashed!";

    void OnCollisionEnter(platform::Collision& collision) override;
    // The cargo is down: the level is lost for `cause` (a hit's at `kmh`), unless it has
    // already ended.
    void Crash(level::LevelManager::Loss cause = level::LevelManager::Loss::CargoDown,
               std::int32_t kmh = 0);
    static void Describe(platform::ClassBuilder<k_yeredustu>& c);
};

}  // namespace objects
