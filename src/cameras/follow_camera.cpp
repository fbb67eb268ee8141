/*
 * Each late update places the object behind its target and turns it to face the target. The
 * current yaw and height are read back from the object's own transform, moved part of the way
 * toward the wanted values and written again, so that transform is the only state carried from
 * frame to frame.
 */
#include "cameras/follow_camera.h"

#include "platform/core/facades.h"
#include "platform/core/registry.h"

namespace cameras {

using namespace platform;

void SmoothFollow3::LateUpdate() {
    if (!target) return;
    const float dt = Time::deltaTime();
    const Vector3 targetPosition = target->position();
    float wantedRotationAngle = target->eulerAngles().y;
    float wantedHeight = targetPosition.y + height;
    float currentRotationAngle =
        Mathf::LerpAngle(transform().eulerAngles().y, wantedRotationAngle, rotationDamping * dt);
    float currentHeight = Mathf::Lerp(transform().position().y, wantedHeight, heightDamping * dt);
    // Only yaw enters the rotation, so a target that pitches or rolls leaves the offset
    // horizontal.
    Vector3 position = targetPosition - (Euler(0, currentRotationAngle, 0) * kForward) * distance;
    position.y = currentHeight;
    transform().SetPosition(position);
    // Comes after SetPosition because the direction to look in depends on the new position.
    transform().LookAt(targetPosition);
}

void SmoothFollow3::Describe(platform::ClassBuilder<SmoothFollow3>& c) {
    c.field("target", &SmoothFollow3::target)
        .field("distance", &SmoothFollow3::distance)
        .field("height", &SmoothFollow3::height)
        .field("heightDamping", &SmoothFollow3::heightDamping)
        .field("rotationDamping", &SmoothFollow3::rotationDamping);
}

}  // namespace cameras
