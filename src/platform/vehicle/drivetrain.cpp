/*
 * Models engine, clutch and gearbox, and turns a throttle into motor torque on the powered wheels.
 * Drive() runs once per physics step: it measures the wheels, counts down a gear change, then lets
 * the engine rev freely or couples it to the wheels, and shares out the torque. Shift() only
 * starts or queues a change; Drive() completes it.
 */
#include "platform/vehicle/drivetrain.h"

#include <algorithm>

#include "platform/core/registry.h"
#include "platform/physics/physics.h"

namespace platform {

void Drivetrain::Awake() {
    if (poweredWheels.empty())
        for (WheelCollider* w : gameObject().GetComponentsInChildren<WheelCollider>(true))
            poweredWheels.push_back(w->ref<WheelCollider>());
    rpm = minRPM;
}

void Drivetrain::Shift(std::int32_t target) {
    // A target outside the gears is dropped and leaves a queued one in place.
    if (target < 0 || target > maxGear()) return;
    // A tap while a gear goes in is kept for when it is in: a quick double tap goes two gears.
    if (changingGear) {
        pendingGear_ = target;
        return;
    }
    if (target == gear) return;
    // The new gear number shows at once, but no torque passes until shiftTime has run out. Setting
    // the pending gear too keeps the end of the shift from starting another.
    gear = pendingGear_ = target;
    changingGear = true;
    shiftLeft_ = shiftTime;
}

float Drivetrain::TorqueAt(float engineRPM) const {
    if (torqueCurve.empty()) return 0;
    // Beyond its ends the curve is held flat. Its points must be in rising order of engine speed.
    if (engineRPM <= torqueCurve.front().x) return torqueCurve.front().y;
    for (std::size_t i = 1; i < torqueCurve.size(); ++i) {
        Vector2 a = torqueCurve[i - 1], b = torqueCurve[i];
        // Between (1000, 800) and (1500, 1200), 1250 rpm gives 1000 N m. The floor guards against
        // two points at the same speed.
        if (engineRPM <= b.x)
            return Mathf::Lerp(a.y, b.y, (engineRPM - a.x) / std::max(b.x - a.x, 1e-3f));
    }
    return torqueCurve.back().y;
}

void Drivetrain::Drive(float throttle, float clutchPedal, float dt) {
    throttle = Mathf::Clamp01(throttle);
    float pedal = hasClutch ? Mathf::Clamp01(clutchPedal) : 0;
    float wheelRPM = 0;
    int count = MeasureWheels(wheelRPM);
    if (changingGear) {
        shiftLeft_ -= dt;
        if (shiftLeft_ <= 0) {
            // Cleared before Shift(), which would otherwise only queue the gear again. A different
            // gear starts a new full shift; the same one returns at once.
            changingGear = false;
            Shift(pendingGear_);
        }
    }
    // A negative ratio gives a positive engine speed for wheels turning backward, and a negative
    // wheel torque.
    float ratio = gear >= 0 && gear <= maxGear() ? gearRatios[gear] * finalDriveRatio : 0;
    float transmitted = 0;
    if (gear == neutral || ratio == 0 || changingGear)
        RevFree(throttle, dt);
    else
        transmitted = Engage(throttle, pedal, wheelRPM * ratio);
    // The engine never stalls below minRPM, and may overrun maxRPM by a tenth when the wheels
    // drive it.
    rpm = std::clamp(rpm, minRPM, maxRPM * 1.1f);

    // With 1000 N m, a ratio of 10, an efficiency of 0.9 and four wheels, each gets 2250 N m.
    float wheelTorque = count ? transmitted * ratio * efficiency / float(count) : 0;
    for (auto& w : poweredWheels)
        if (w) w->motorTorque = wheelTorque;
}

// Adds to wheelRPM before averaging, so the caller must pass it in as zero.
int Drivetrain::MeasureWheels(float& wheelRPM) {
    float treadSpeed = 0;
    int count = 0;
    for (auto& w : poweredWheels)
        if (w) {
            wheelRPM += w->rpm();
            treadSpeed += w->rpm() * w->radius * 2 * Mathf::PI / 60;
            ++count;
        }
    if (count) {
        wheelRPM /= float(count);
        treadSpeed /= float(count);
    }
    wheelSpeed = treadSpeed;
    if (auto* body = GetComponent<Rigidbody>())
        velo = glm::dot(body->velocity(), transform().forward());
    return count;
}

void Drivetrain::RevFree(float throttle, float dt) {
    clutch_.position_ = 0;
    float net = throttle * TorqueAt(rpm) - (1 - throttle) * engineBrakeTorque * rpm / maxRPM;
    // At the limit the engine can only slow down.
    if (rpm >= maxRPM) net = std::min(net, 0.0f);
    // Torque over inertia is in rad/s²; 30 / π turns it into rpm.
    rpm += net / engineInertia * dt * 30 / Mathf::PI;
}

float Drivetrain::Engage(float throttle, float pedal, float driven) {
    // From 600 to 1200 rpm, half throttle launches at 900; wheels driving at 450 then put the
    // clutch at 0.5.
    float launch = minRPM + throttle * (clutchEngageRPM - minRPM);
    float torque = throttle * TorqueAt(rpm);
    if (driven >= launch) {
        clutch_.position_ = 1;
        rpm = driven;
        torque -= (1 - throttle) * engineBrakeTorque * rpm / maxRPM;
    } else {
        // Slipping: the engine holds its launch speed and the clutch passes the torque that the
        // throttle makes; with the throttle closed it opens and the truck rolls free.
        clutch_.position_ = Mathf::Clamp01(driven / launch);
        rpm = launch;
        if (throttle <= 0) torque = 0;
    }
    // Drive is cut at the limit, while engine braking still passes.
    if (rpm >= maxRPM) torque = std::min(torque, 0.0f);
    clutch_.position_ *= 1 - pedal;
    return torque * (1 - pedal);
}

void Drivetrain::Describe(platform::ClassBuilder<Drivetrain>& c) {
    c.field("minRPM", &Drivetrain::minRPM)
        .field("maxRPM", &Drivetrain::maxRPM)
        .field("torqueCurve", &Drivetrain::torqueCurve)
        .field("engineInertia", &Drivetrain::engineInertia)
        .field("engineBrakeTorque", &Drivetrain::engineBrakeTorque)
        .field("gearRatios", &Drivetrain::gearRatios)
        .field("neutral", &Drivetrain::neutral)
        .field("gear", &Drivetrain::gear)
        .field("finalDriveRatio", &Drivetrain::finalDriveRatio)
        .field("efficiency", &Drivetrain::efficiency)
        .field("shiftTime", &Drivetrain::shiftTime)
        .field("clutchEngageRPM", &Drivetrain::clutchEngageRPM)
        .field("hasClutch", &Drivetrain::hasClutch)
        .field("poweredWheels", &Drivetrain::poweredWheels)
        .method("Shift", &Drivetrain::Shift)
        .dump([](const Drivetrain& d, nlohmann::json& out) {
            out["rpm"] = d.rpm;
            out["velo"] = d.velo;
            out["wheelSpeed"] = d.wheelSpeed;
            out["changingGear"] = d.changingGear;
            out["nextGear"] = d.nextGear();
            out["clutchPosition"] = d.clutch() ? d.clutch()->GetClutchPosition() : 0.0f;
        });
}

}  // namespace platform
