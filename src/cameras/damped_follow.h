#pragma once
// The chase camera that `smootfolowcamera` and `SmoothFollow2` both are: it follows its target
// from behind with a spring-damped yaw, an eased height, and a distance that grows with the
// speed of a rigid body. Both references must be set; without them the camera stays put.
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"
#include "platform/math/math.h"
#include "platform/physics/physics.h"

namespace cameras {

class DampedFollow : public platform::Component {
  public:
    platform::Ref<platform::Transform> target;
    float distance = 20;
    float height = 5;
    float heightDamping = 2;  // per second
    float lookAtHeight = 0;
    platform::Ref<platform::Rigidbody> parentRigidbody;
    float rotationSnapTime = 0.3f;  // seconds
    float distanceSnapTime = 0;     // seconds
    float distanceMultiplier = 0;   // extra distance per m/s of the body's speed
    platform::Vector3 lookAtVector{0, 0, 0};
    float usedDistance = 0;
    float wantedRotationAngle = 0;
    float wantedHeight = 0;
    float currentRotationAngle = 0;
    float currentHeight = 0;
    platform::Vector3 wantedPosition{0, 0, 0};
    float yVelocity = 0;
    float zVelocity = 0;

    void Start() override;
    void LateUpdate() override;

    // The field table both kinds register.
    template <class T>
    static void Describe(platform::ClassBuilder<T>& c) {
        c.field("target", &T::target)
            .field("distance", &T::distance)
            .field("height", &T::height)
            .field("heightDamping", &T::heightDamping)
            .field("lookAtHeight", &T::lookAtHeight)
            .field("parentRigidbody", &T::parentRigidbody)
            .field("rotationSnapTime", &T::rotationSnapTime)
            .field("distanceSnapTime", &T::distanceSnapTime)
            .field("distanceMultiplier", &T::distanceMultiplier)
            .field("lookAtVector", &T::lookAtVector)
            .field("usedDistance", &T::usedDistance)
            .field("wantedRotationAngle", &T::wantedRotationAngle)
            .field("wantedHeight", &T::wantedHeight)
            .field("currentRotationAngle", &T::currentRotationAngle)
            .field("currentHeight", &T::currentHeight)
            .field("wantedPosition", &T::wantedPosition)
            .field("yVelocity", &T::yVelocity)
            .field("zVelocity", &T::zVelocity);
    }
};

}  // namespace cameras
