/*
 * Copies the pose of a physics wheel onto its visible model every frame, then tends the marks the
 * wheel has left. New marks join the back of the queue, so both age and count limits remove from
 * the front.
 */
#include "driving/wheel_model.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/facades.h"
#include "platform/core/registry.h"
#include "platform/scene/loader.h"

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
    transform().SetPosition(c.WorldCentre());

    // Roll about x and steering about y are applied within the collider's own frame, so the model
    // also follows the vehicle's attitude.
    transform().SetRotation(ct.rotation() * Euler(RotationValue, c.steerAngle, 0));
    // One turn a minute is 360 / 60 = 6 degrees a second, so 100 rpm adds 10 degrees in a 1/60 s
    // frame.
    RotationValue += c.rpm() * 6 * Time::deltaTime();

    WheelHit ground;
    c.GetGroundHit(ground);
    if (std::abs(ground.sidewaysSlip) > kSlipMarkAbove && SlipPrefab) LeaveSlipMark(ground.point);
    // The front mark is the oldest, so the loop can stop at the first one still young enough.
    while (!slipMarks_.empty() && Time::time() - slipMarks_.front().madeAt >= kSlipMarkSeconds) {
        if (GameObject* old = slipMarks_.front().object.get()) Engine::Current().Destroy(*old);
        slipMarks_.pop_front();
    }
}

void wheelnew::LeaveSlipMark(Vector3 point) {
    // Makes room before adding, which keeps the queue within its limit.
    if (slipMarks_.size() >= kSlipMarksPerWheel) {
        if (GameObject* oldest = slipMarks_.front().object.get())
            Engine::Current().Destroy(*oldest);
        slipMarks_.pop_front();
    }
    GameObject& mark = Instantiate(*SlipPrefab, point, Quaternion(1, 0, 0, 0));
    slipMarks_.push_back({mark.ref(), Time::time()});
}

void wheelnew::Describe(platform::ClassBuilder<wheelnew>& c) {
    c.field("CorrespondingCollider", &wheelnew::CorrespondingCollider)
        .field("CorrespondingColliderRotation", &wheelnew::CorrespondingColliderRotation)
        .field("SlipPrefab", &wheelnew::SlipPrefab)
        .field("cfgJoint", &wheelnew::cfgJoint)
        .field("acoplado", &wheelnew::acoplado)
        .field("RotationValue", &wheelnew::RotationValue);
}

}  // namespace driving
