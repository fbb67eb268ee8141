/*
 * Decides whether one object tows another by walking the towed object's own components, so a joint
 * that sits on the tower is not found.
 */
#include "driving/rig.h"

#include "platform/physics/joints.h"

namespace driving {

using namespace platform;

bool Towed(const GameObject& towed, const GameObject& tower) {
    for (const auto& c : towed.components())
        if (const auto* joint = dynamic_cast<const Joint*>(c.get());
            joint && !joint->broken() && joint->connectedBody &&
            &joint->connectedBody->gameObject() == &tower)
            return true;
    return false;
}

}  // namespace driving
