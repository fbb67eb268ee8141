#include "level/parking_sensor.h"

#include <algorithm>

#include "platform/core/registry.h"
#include "platform/physics/physics.h"

namespace level {

using namespace platform;

void ParkingSensor::Start() {
    if (auto* trigger = GetComponent<Collider>()) trigger_ = trigger->ref<Collider>();
    Follow();
}

void ParkingSensor::FixedUpdate() {
    // Before the step whose overlaps count, on the pose they are found at.
    Follow();
}

void ParkingSensor::Follow() {
    aligned = false;
    if (bay) {
        const Vector3 own = transform().forward(), axis = bay->transform().forward();
        const float off = Angle({own.x, own.z}, {axis.x, axis.z});
        // Backed in counts as well as nose in.
        aligned = std::min(off, 180 - off) <= maxAngle;
    }
    if (trigger_) trigger_->SetEnabled(aligned);
}

void ParkingSensor::Describe(platform::ClassBuilder<ParkingSensor>& c) {
    c.field("bay", &ParkingSensor::bay)
        .field("maxAngle", &ParkingSensor::maxAngle, FieldRange{0, 90})
        .field("aligned", &ParkingSensor::aligned);
}

}  // namespace level
