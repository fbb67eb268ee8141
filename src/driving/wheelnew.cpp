/*
 * Copies a physics wheel's pose onto this object each frame. Position comes from the collider's
 * world pose, while rotation is built from the collider's own transform, the steering angle and a
 * roll angle that adds up over time. The registration at the end binds the fields to names.
 */
#include "driving/wheelnew.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/scene/loader.h"
#include "platform/scene/registry.h"

namespace driving {

using namespace platform;

void wheelnew::Start() {
    if (!acoplado) CorrespondingColliderRotation = CorrespondingCollider;
}

void wheelnew::Update() {
    if (!CorrespondingCollider) return;
    WheelCollider& c = *CorrespondingCollider;
    const Transform& ct = c.transform();

    // Where the physics wheel stands on its own ground hit: no second ray for the model.
    Vector3 centre;
    Quaternion turned;
    c.GetWorldPose(centre, turned);
    transform().SetPosition(centre);

    transform().SetRotation(ct.rotation() * Euler(RotationValue, c.steerAngle, 0));
    // One rpm is 6 degrees per second (360 / 60), so 100 rpm over 0.02 s adds 12 degrees. The sum
    // is stored after the rotation is set, so it shows in the next frame.
    RotationValue += c.rpm() * 6 * Time::deltaTime();

    WheelHit ground;
    c.GetGroundHit(ground);
    if (std::abs(ground.sidewaysSlip) > kSlipMarkAbove && SlipPrefab)
        Instantiate(*SlipPrefab, ground.point, Quaternion(1, 0, 0, 0));
}

namespace {
const Registration<wheelnew> kRegistration("wheelnew", [](auto& c) {
    c.field("CorrespondingCollider", &wheelnew::CorrespondingCollider)
        .field("CorrespondingColliderRotation", &wheelnew::CorrespondingColliderRotation)
        .field("SlipPrefab", &wheelnew::SlipPrefab)
        .field("cfgJoint", &wheelnew::cfgJoint)
        .field("acoplado", &wheelnew::acoplado)
        .field("RotationValue", &wheelnew::RotationValue);
});
}  // namespace

}  // namespace driving
