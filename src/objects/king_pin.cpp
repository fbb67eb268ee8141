/*
 * Couples a trailer to a truck by testing, at each physics step, how near and how slowly two
 * points meet, and then building a joint between the two rigid bodies. Start puts the goal trigger
 * to sleep, FixedUpdate makes the tests, and Couple builds the joint, wakes the trigger and sets
 * the flag that ends the testing.
 */
#include "objects/king_pin.h"

#include "platform/audio/audio.h"
#include "platform/core/facades.h"
#include "platform/core/registry.h"

namespace objects {

using namespace platform;

void pernorey::Start() {
    // Until the trailer is coupled, bringing it into the zone does not count.
    if (meta && !acoplado) meta->SetEnabled(false);
}

void pernorey::FixedUpdate() {
    // The acoplado test keeps a second joint from being added on the next step.
    if (acoplado || !acople || !acople->gameObject().activeInHierarchy()) return;
    Rigidbody* trailer = gameObject().GetComponentInParent<Rigidbody>();
    Rigidbody* truck = acople->gameObject().GetComponentInParent<Rigidbody>();
    // If both points hang under one body, the joint would tie that body to itself.
    if (!trailer || !truck || trailer == truck) return;
    Vector3 pin = transform().position(), point = acople->transform().position();
    if (glm::distance(pin, point) > radius) return;
    // Velocities are taken at the points, so turning counts too. At a maxSpeed of 1.5, a truck
    // reaching a standing trailer at 2 m/s stays uncoupled, and at 1 m/s it couples.
    if (glm::length(trailer->GetPointVelocity(pin) - truck->GetPointVelocity(point)) > maxSpeed)
        return;
    Couple(*trailer, *truck);
}

void pernorey::Couple(Rigidbody& trailer, Rigidbody& truck) {
    auto& joint = trailer.gameObject().AddComponent<ConfigurableJoint>();
    joint.connectedBody = truck.ref<Rigidbody>();
    // The anchor is given in the trailer's own space, so the pin's world position is converted.
    joint.anchor = trailer.transform().InverseTransformPoint(transform().position());
    joint.axis = {1, 0, 0};
    joint.secondaryAxis = {0, 1, 0};
    joint.xMotion = joint.yMotion = joint.zMotion = ConfigurableJointMotion::Locked;
    // About the joint's x (sideways) the trailer pitches, about y it turns, about z it rolls.
    joint.angularXMotion = ConfigurableJointMotion::Limited;
    joint.lowAngularXLimit = -pitchLimit;
    joint.highAngularXLimit = pitchLimit;
    joint.angularYMotion = ConfigurableJointMotion::Free;
    joint.angularZMotion = ConfigurableJointMotion::Limited;
    joint.angularZLimit = rollLimit;
    acoplado = true;
    // TrailerHints polls this flag on the coupling point to learn of the coupling.
    acople->acoplado = true;
    if (meta) meta->SetEnabled(true);
    Sound::Play("coupling");
    Debug::Log("Trailer '" + trailer.gameObject().name + "' coupled");
}

void pernorey::Describe(platform::ClassBuilder<pernorey>& c) {
    c.field("acople", &pernorey::acople)
        .field("meta", &pernorey::meta)
        .field("radius", &pernorey::radius)
        .field("maxSpeed", &pernorey::maxSpeed)
        .field("pitchLimit", &pernorey::pitchLimit)
        .field("rollLimit", &pernorey::rollLimit)
        .field("acoplado", &pernorey::acoplado);
}

}  // namespace objects
