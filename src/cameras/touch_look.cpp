/*
 * Turns the first finger's movement in a frame into a change of the object's local Euler angles.
 * No state is kept between frames, and a finger that rests or has just touched down changes
 * nothing.
 */
#include "cameras/touch_look.h"

#include "platform/core/facades.h"
#include "platform/core/registry.h"

namespace cameras {

using namespace platform;

void touchlook::Update() {
    if (Input::touchCount() == 0) return;
    const Touch& touch = Input::GetTouch(0);
    if (touch.phase != TouchPhase::Moved) return;
    // At sensitivity 5, a 10 pixel drag in a 0.02 s frame turns the view by 1 degree.
    const float dt = Time::deltaTime();
    // Unless inverted, dragging right turns the view left and dragging up tilts it up.
    float yaw = touch.deltaPosition.x * sensitivityX * dt;
    if (!invertX) yaw = -yaw;
    float pitch = touch.deltaPosition.y * sensitivityY * dt;
    if (!invertY) pitch = -pitch;
    transform().SetLocalEulerAngles(transform().localEulerAngles() + Vector3(pitch, yaw, 0));
}

void touchlook::Describe(platform::ClassBuilder<touchlook>& c) {
    c.field("sensitivityX", &touchlook::sensitivityX)
        .field("sensitivityY", &touchlook::sensitivityY)
        .field("invertX", &touchlook::invertX)
        .field("invertY", &touchlook::invertY);
}

}  // namespace cameras
