#pragma once
// A vehicle's engine, clutch and gearbox, driving its powered wheel colliders. It sits on the
// vehicle's root object, beside the Rigidbody.
//
// Gear indices: below `neutral` are the reverse gears, `neutral` is neutral, above it the
// forward gears 1, 2, ... `gearRatios` holds one ratio per index (negative for reverse).
#include <cstdint>
#include <vector>

#include "platform/core/object.h"
#include "platform/physics/wheel_collider.h"

namespace platform {

// An automatic clutch: it slips while the wheels turn the gearbox slower than the engine
// wants to run, and locks once they catch up. The driver's pedal opens it further.
class Clutch {
  public:
    // [0, 1]: 0 open, 1 fully engaged.
    float GetClutchPosition() const { return position_; }

  private:
    friend class Drivetrain;
    float position_ = 0;
};

class Drivetrain : public Component {
  public:
    float minRPM = 600;   // idle
    float maxRPM = 2500;  // the governor cuts fuel here
    // Full-throttle torque (N m) by engine speed (rpm), in rising rpm.
    std::vector<Vector2> torqueCurve{{600, 700}, {1100, 1200}, {1700, 1150}, {2500, 800}};
    float engineInertia = 3;        // kg m^2 of the flywheel, for free revving
    float engineBrakeTorque = 450;  // N m at maxRPM with the throttle closed
    std::vector<float> gearRatios{-6, 0, 6, 4.2f, 3, 2.1f, 1.5f, 1.1f, 0.85f};
    std::int32_t neutral = 1;
    std::int32_t gear = 1;
    float finalDriveRatio = 3.2f;
    float efficiency = 0.85f;
    float shiftTime = 0.6f;        // seconds the clutch stays open while a gear goes in
    float clutchEngageRPM = 1100;  // engine speed at which a full-throttle launch locks the clutch
    bool hasClutch = true;
    std::vector<Ref<WheelCollider>> poweredWheels;

    // State after the last physics step.
    float rpm = 600;       // engine speed
    float velo = 0;        // m/s along the vehicle's forward, negative backing up
    float wheelSpeed = 0;  // m/s at the powered wheels' tread
    bool changingGear = false;

    Clutch* clutch() { return hasClutch ? &clutch_ : nullptr; }
    const Clutch* clutch() const { return hasClutch ? &clutch_ : nullptr; }
    std::int32_t maxGear() const { return static_cast<std::int32_t>(gearRatios.size()) - 1; }

    // Starts a shift to `target`; ignored outside 0 to maxGear() or to the gear already in.
    // While a shift runs, `target` waits for its end (the latest of such taps counts).
    void Shift(std::int32_t target);
    // The gear it will be in once the shifts asked for are done.
    std::int32_t nextGear() const { return changingGear ? pendingGear_ : gear; }
    // Full-throttle engine torque at `engineRPM`, from the curve.
    float TorqueAt(float engineRPM) const;
    // One physics step: engine speed, clutch and the torque on the powered wheels.
    void Drive(float throttle, float clutchPedal, float dt);

    void Awake() override;

  private:
    // The powered wheels' mean rpm into `wheelRPM`, their tread speed and the vehicle's speed
    // into `wheelSpeed` and `velo`; how many there are.
    int MeasureWheels(float& wheelRPM);
    // Out of gear: the engine revs with the throttle and falls back to idle.
    void RevFree(float throttle, float dt);
    // In gear, the wheels turning the gearbox at `driven` rpm: the torque the clutch passes.
    float Engage(float throttle, float pedal, float driven);

    Clutch clutch_;
    float shiftLeft_ = 0;
    std::int32_t pendingGear_ = 0;  // asked for during the running shift

  public:
    static void Describe(platform::ClassBuilder<Drivetrain>& c);
};

}  // namespace platform
