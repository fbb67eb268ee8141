#pragma once
// Wins the level while the object that carries it stays in the parking zone "WinPoint".
#include "level/level_manager.h"
#include "platform/physics/physics.h"

namespace objects {

class arabacarpma : public platform::Component {
  public:
    platform::Ref<level::LevelManager> levelManager;

    static constexpr const char* kGoal = "WinPoint";

    void OnTriggerStay(platform::Collider& other) override;
    static void Describe(platform::ClassBuilder<arabacarpma>& c);
};

}  // namespace objects
