#include "cameras/damped_follow.h"

#include "platform/core/facades.h"

namespace cameras {

using namespace platform;

void DampedFollow::Start() {
    lookAtVector = Vector3(0, lookAtHeight, 0);
}

void DampedFollow::LateUpdate() {
    if (!target || !parentRigidbody) return;
    const float dt = Time::deltaTime();
    const Vector3 targetPosition = target->position();
    wantedHeight = targetPosition.y + height;
    currentHeight = transform().position().y;
    wantedRotationAngle = target->eulerAngles().y;
    currentRotationAngle = transform().eulerAngles().y;
    currentRotationAngle = Mathf::SmoothDampAngle(currentRotationAngle, wantedRotationAngle,
                                                  yVelocity, rotationSnapTime, dt);
    currentHeight = Mathf::Lerp(currentHeight, wantedHeight, heightDamping * dt);
    wantedPosition = Vector3(targetPosition.x, currentHeight, targetPosition.z);
    // Plain damping: the angle form, which the yaw needs, would take a distance more than 180
    // away the other way round, to a negative distance in front of the target from which the
    // camera flips sides every frame.
    usedDistance = Mathf::SmoothDamp(
        usedDistance, distance + glm::length(parentRigidbody->velocity()) * distanceMultiplier,
        zVelocity, distanceSnapTime, dt);
    wantedPosition =
        wantedPosition + Euler(0, currentRotationAngle, 0) * Vector3(0, 0, -usedDistance);
    transform().SetPosition(wantedPosition);
    transform().LookAt(targetPosition + lookAtVector);
}

}  // namespace cameras
