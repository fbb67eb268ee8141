/*
 * Calls Win while the carrier touches a collider whose object is named kGoal, provided the level
 * has not ended and a manager is set.
 */
#include "objects/goal_trigger.h"

#include "platform/core/registry.h"

namespace objects {

using namespace platform;

void arabacarpma::OnTriggerStay(Collider& other) {
    if (other.gameObject().name == kGoal && !level::LevelManager::gameEnded && levelManager)
        levelManager->Win();
}

void arabacarpma::Describe(platform::ClassBuilder<arabacarpma>& c) {
    c.field("levelManager", &arabacarpma::levelManager);
}

}  // namespace objects
