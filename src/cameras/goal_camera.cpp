/*
 * Each late update picks the framing values, decides from the body's velocity which side of the
 * target to stand on, then eases yaw and height from the object's own transform toward that goal.
 * The reversing flag outlives the frame, because a slow body keeps the side chosen earlier.
 */
#include "cameras/goal_camera.h"

#include "platform/core/facades.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"

namespace cameras {

using namespace platform;

bool GoalCamera::Reversing(bool followTravel) {
    const auto* body =
        followTravel ? target->gameObject().GetComponentInParent<Rigidbody>() : nullptr;
    // With travel following off or no body found, the flag is cleared too, so no old reversing
    // state survives a change of target.
    if (!body) return reversing = false;
    const float along = glm::dot(body->velocity(), target->forward());
    // With reverseSpeed 0.5, a speed of -0.6 sets the flag, -0.3 or 0.3 leaves it set, and 0.6
    // clears it.
    if (along < -reverseSpeed) reversing = true;
    if (along > reverseSpeed) reversing = false;
    return reversing;
}

void GoalCamera::LateUpdate() {
    if (!target) return;
    // Looked up anew each frame, so a replaced target brings its own framing at once.
    const auto* own = target->gameObject().GetComponent<CameraFraming>();
    const float viewDistance = own ? own->distance : distance;
    const float viewHeight = own ? own->height : height;
    const float viewLookAhead = own ? own->lookAhead : lookAhead;
    const float dt = Time::deltaTime();
    const Vector3 targetPosition = target->position();
    const float wantedYaw =
        target->eulerAngles().y + (Reversing(!own || own->followTravel) ? 180.0f : 0.0f);
    const float yaw =
        Mathf::LerpAngle(transform().eulerAngles().y, wantedYaw, rotationDamping * dt);
    const float newHeight =
        Mathf::Lerp(transform().position().y, targetPosition.y + viewHeight, heightDamping * dt);
    // Built from the eased yaw, not the wanted one, so the camera's place and the point it looks
    // at swing round together.
    const Vector3 travel = Euler(0, yaw, 0) * kForward;
    Vector3 position = targetPosition - travel * viewDistance;
    position.y = newHeight;
    transform().SetPosition(position);
    transform().LookAt(targetPosition + travel * viewLookAhead);
}

void GoalCamera::Describe(platform::ClassBuilder<GoalCamera>& c) {
    c.field("target", &GoalCamera::target)
        .field("distance", &GoalCamera::distance)
        .field("height", &GoalCamera::height)
        .field("heightDamping", &GoalCamera::heightDamping)
        .field("rotationDamping", &GoalCamera::rotationDamping)
        .field("lookAhead", &GoalCamera::lookAhead)
        .field("reverseSpeed", &GoalCamera::reverseSpeed)
        .field("reversing", &GoalCamera::reversing);
}

void CameraFraming::Describe(platform::ClassBuilder<CameraFraming>& c) {
    c.field("distance", &CameraFraming::distance)
        .field("height", &CameraFraming::height)
        .field("lookAhead", &CameraFraming::lookAhead)
        .field("followTravel", &CameraFraming::followTravel);
}

}  // namespace cameras
