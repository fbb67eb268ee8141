/*
 * Registers the controller base's settings and a dump of its live state through one template, so
 * that controller classes share a single table instead of repeating it.
 */
#pragma once
// The field table of the controller base, for every controller class that registers.
#include "platform/core/registry.h"
#include "platform/vehicle/car_controller.h"

namespace platform {

template <class T>
void CarControllerFields(ClassBuilder<T>& c) {
    // Members are named through T, so the builder of a derived class takes them directly. The
    // strings stand apart from the members: renaming a member does not rename its field.
    c.field("drivetrain", &T::drivetrain)
        .field("steeredWheels", &T::steeredWheels)
        .field("handbrakeWheels", &T::handbrakeWheels)
        .field("maxSteerAngle", &T::maxSteerAngle)
        .field("steerSpeed", &T::steerSpeed)
        .field("throttleTime", &T::throttleTime)
        .field("throttleReleaseTime", &T::throttleReleaseTime)
        .field("brakeTime", &T::brakeTime)
        .field("brakeReleaseTime", &T::brakeReleaseTime)
        .field("brakeTorque", &T::brakeTorque)
        .field("handbrakeTorque", &T::handbrakeTorque)
        .field("tractionControl", &T::tractionControl)
        .field("antiLockBrakes", &T::antiLockBrakes)
        .field("stabilityControl", &T::stabilityControl)
        .dump([](const T& d, nlohmann::json& out) {
            // These are the eased values in use; steerInput is the one raw wish, shown beside the
            // steering that follows it.
            out["throttle"] = d.throttle;
            out["brake"] = d.brake;
            out["steering"] = d.steering;
            out["handbrake"] = d.handbrake;
            out["steerInput"] = d.steerInput;
            out["TCSActive"] = d.TCSActive;
            out["ABSActive"] = d.ABSActive;
            out["ESPActive"] = d.ESPActive;
        });
}

}  // namespace platform
