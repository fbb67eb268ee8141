#pragma once
// The vehicle's controller: once per frame it asks its input operation for the driver's
// wishes, and in each physics step it eases the pedals and the steering toward them and puts
// them on the wheels, with the driving aids holding the tyres within their grip. The brake pedal
// also brakes the wheels of whatever a joint holds to the vehicle (a coupled trailer's), as an
// air line does: a rig stops as the vehicle alone would.
//
// A vehicle carries one controller per way of driving it (keys, mouse, touch); the one that
// is enabled drives. VehicleSetup chooses it.
#include <cstdint>
#include <vector>

#include "platform/core/object.h"
#include "platform/physics/joints.h"
#include "platform/physics/wheel_collider.h"
#include "platform/vehicle/drivetrain.h"

namespace platform {

class CarController : public Component {
  public:
    Ref<Drivetrain> drivetrain;  // the vehicle's own when not set
    std::vector<Ref<WheelCollider>> steeredWheels;
    std::vector<Ref<WheelCollider>> handbrakeWheels;
    float maxSteerAngle = 32;   // degrees at full lock
    float steerSpeed = 2;       // of full lock per second
    float throttleTime = 0.5f;  // seconds from released to full throttle
    float throttleReleaseTime = 0.25f;
    float brakeTime = 0.4f;         // seconds from released to full brake, as an air brake builds
    float brakeReleaseTime = 0.4f;  // and back
    float brakeTorque = 14000;      // N m on each wheel at full brake
    float handbrakeTorque = 40000;  // N m on each handbrake wheel
    bool tractionControl = true;
    bool antiLockBrakes = true;
    bool stabilityControl = true;

    // The inputs as last asked for.
    float throttleInput = 0, brakeInput = 0, steerInput = 0, handbrakeInput = 0, clutchInput = 0;
    bool startEngineInput = false;
    // What is applied, after easing, in [0, 1] (steering in [-1, 1]).
    float throttle = 0, brake = 0, steering = 0, handbrake = 0, clutch = 0;
    // Whether each aid acted in the last physics step.
    bool TCSActive = false, ABSActive = false, ESPActive = false;

    // The driver's wishes for this frame. The base asks for nothing.
    virtual void GetInput(float& throttleInput, float& brakeInput, float& steerInput,
                          float& handbrakeInput, float& clutchInput, bool& startEngineInput,
                          std::int32_t& targetGear);

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

    // Every wheel collider of the vehicle, in hierarchy order.
    const std::vector<WheelCollider*>& wheels() const;

  private:
    // Listed again only when the scene's objects or components change.
    mutable std::vector<WheelCollider*> wheels_;
    mutable std::uint64_t wheelsListedAt_ = ~std::uint64_t(0);  // the scene's changes mark
    // What joints on other objects hold to this vehicle, with their wheel colliders, listed as
    // the wheels are; a joint that breaks meanwhile is passed over.
    struct Towed {
        Ref<Joint> joint;
        std::vector<WheelCollider*> wheels;
    };
    mutable std::vector<Towed> towing_;
    // The service brake on the wheels of whatever the vehicle tows.
    void BrakeTowed();
    // The pedals and the steering eased toward the inputs.
    void EaseControls(float dt);
    // The throttle, held back while traction control acts.
    float TractionDrive();
    // The wheel that stability control brakes, if the vehicle skids.
    WheelCollider* StabilisedWheel(const std::vector<WheelCollider*>& all);
    void SteerAndBrake(const std::vector<WheelCollider*>& all, WheelCollider* stabilise);
    // The pedal's torque on one wheel, let go for the step while anti-lock brakes act.
    float ServiceBrake(WheelCollider& w);
};

// Drives with the arrow keys (Up throttle, Down brake, Left and Right steer, Space handbrake).
class AxisCarController : public CarController {
  public:
    void GetInput(float& throttleInput, float& brakeInput, float& steerInput, float& handbrakeInput,
                  float& clutchInput, bool& startEngineInput, std::int32_t& targetGear) override;
    static void Describe(platform::ClassBuilder<AxisCarController>& c);
};

// Drives with the mouse: its horizontal place steers, the left button is the throttle and
// the right one the brake.
class MouseCarController : public CarController {
  public:
    void GetInput(float& throttleInput, float& brakeInput, float& steerInput, float& handbrakeInput,
                  float& clutchInput, bool& startEngineInput, std::int32_t& targetGear) override;
    static void Describe(platform::ClassBuilder<MouseCarController>& c);
};

// A part of the vehicle that reads its controller (a dashboard).
class VehicleInstrument {
  public:
    virtual ~VehicleInstrument() = default;
    virtual void AttachController(CarController& controller) = 0;
};

// Makes the vehicle drive through one controller class (by registry name): adds it when the
// vehicle lacks one, enables it, disables every other controller, and hands it to the
// instruments among the vehicle's children.
class VehicleSetup : public Component {
  public:
    std::string controllerType = "MobileCarController";

    void Awake() override;
    CarController* activeController() const { return active_.get(); }

  private:
    Ref<CarController> active_;

  public:
    static void Describe(platform::ClassBuilder<VehicleSetup>& c);
};

}  // namespace platform
