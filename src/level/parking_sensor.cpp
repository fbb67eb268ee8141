#include "level/parking_sensor.h"

#include <algorithm>
#include <cmath>

#include "platform/core/facades.h"
#include "platform/core/registry.h"

namespace level {

using namespace platform;

void ParkingSensor::Start() {
    if (auto* trigger = GetComponent<BoxCollider>()) trigger_ = trigger->ref<BoxCollider>();
    if (auto* body = gameObject().GetComponentInParent<Rigidbody>())
        vehicle_ = body->ref<Rigidbody>();
    Follow(0);
}

void ParkingSensor::FixedUpdate() {
    // Before the step whose overlaps count, on the pose they are found at.
    Follow(Time::fixedDeltaTime());
}

void ParkingSensor::Follow(float dt) {
    aligned = Aligned();
    inside = Inside();
    // Over the ground: a vehicle rocking on its springs stands.
    const Vector3 v = vehicle_ ? vehicle_->velocity() : Vector3(0);
    const bool still = vehicle_ && std::hypot(v.x, v.z) < maxSpeed;
    held_ = aligned && inside && still ? held_ + dt : 0;
    fill = holdSeconds > 0 ? std::min(held_ / holdSeconds, 1.0f) : 1.0f;
    if (trigger_) trigger_->SetEnabled(aligned && inside && fill >= 1);
}

bool ParkingSensor::Aligned() const {
    if (!bay) return false;
    const Vector3 own = transform().forward(), axis = bay->transform().forward();
    const float off = Angle({own.x, own.z}, {axis.x, axis.z});
    // Backed in counts as well as nose in.
    return std::min(off, 180 - off) <= maxAngle;
}

bool ParkingSensor::Inside() const {
    if (!zone) return false;
    // Where the trigger would first meet the zone: the sensor's cube reaches a little beyond
    // its centre.
    const float reach = trigger_ ? std::max(trigger_->size.x, trigger_->size.z) / 2 : 0;
    const Vector3 at =
        zone->transform().InverseTransformPoint(transform().position()) - zone->center;
    const Vector3 half = zone->size / 2.0f;
    return std::abs(at.x) <= half.x + reach && std::abs(at.z) <= half.z + reach;
}

void ParkingSensor::Describe(platform::ClassBuilder<ParkingSensor>& c) {
    c.field("bay", &ParkingSensor::bay)
        .field("zone", &ParkingSensor::zone)
        .field("maxAngle", &ParkingSensor::maxAngle, FieldRange{0, 90})
        .field("maxSpeed", &ParkingSensor::maxSpeed, FieldRange{0, 100})
        .field("holdSeconds", &ParkingSensor::holdSeconds, FieldRange{0, 60})
        .field("aligned", &ParkingSensor::aligned)
        .field("inside", &ParkingSensor::inside)
        .field("fill", &ParkingSensor::fill);
}

}  // namespace level
