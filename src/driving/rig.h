#pragma once
// A vehicle and what it tows make one rig.
#include "platform/core/object.h"

namespace driving {

// Whether an unbroken joint on `towed` holds it to `tower`'s body (a coupled trailer).
bool Towed(const platform::GameObject& towed, const platform::GameObject& tower);

}  // namespace driving
