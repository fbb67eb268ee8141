#pragma once
// Talks the player through a trailer level. Once the truck's coupling point holds the king pin
// it says "Trailer attached", turns the task to parking and takes the king pin's marks away;
// while the truck alone stands in the parking zone it reminds the player to fetch the trailer
// first. It sits on the truck, so that the truck's colliders report the zone to it.
#include "level/level_manager.h"
#include "objects/coupling_point.h"
#include "platform/core/object.h"

namespace platform {
class ScreenText;
}

namespace objects {

class TrailerHints : public platform::Component {
  public:
    platform::Ref<level::LevelManager> levelManager;
    platform::Ref<enganche> coupling;  // the truck's coupling point
    platform::Ref<platform::ScreenText> message;
    platform::Ref<platform::GameObject> kingPinMarks;  // shown until the trailer is on
    float messageSeconds = 3;                          // how long a hint stays, in game time
    bool coupled = false;                              // state: the coupling has been told

    void Update() override;
    void OnTriggerStay(platform::Collider& other) override;

  private:
    void Say(level::LevelManager::Hint hint);
    float messageLeft_ = 0;  // seconds

  public:
    static void Describe(platform::ClassBuilder<TrailerHints>& c);
};

}  // namespace objects
