/*
 * Turns a driver's inputs into steering angles, brake torques and a throttle for the drivetrain.
 * Update() stores the inputs that the controller class's GetInput() fills in and passes on a gear
 * request; FixedUpdate() eases them and runs the aids. Within a step the order matters: the
 * drivetrain writes the motor torques, stability control then halves them, and the brakes come
 * last. VehicleSetup picks the controller class that does this.
 */
#include "platform/vehicle/car_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/vehicle/controller_fields.h"

namespace platform {

namespace {

// Slip speeds (m/s) past which the aids step in; a braked tyre locks once it falls behind the
// road by kLockSlip or by kLockShare of the road's speed, whichever is more.
constexpr float kLockSlip = 0.5f;
// The two limits meet at about 3.3 m/s of road speed: at 2 m/s the limit is 0.5 m/s, at 20 m/s it
// is 3 m/s.
constexpr float kLockShare = 0.15f;
constexpr float kSpinSlip = 2.0f;
constexpr float kSkidSlip = 2.5f;

// Moves `value` toward `target` by at most the share of the range that `seconds` allows.
float Ease(float value, float target, float seconds, float dt) {
    // A time of zero or less moves by a whole 1 at once. With 0.5 s and a dt of 0.02 s the step is
    // 0.04, so a pedal takes 25 steps to go fully down.
    float step = seconds > 0 ? dt / seconds : 1;
    return Mathf::MoveTowards(value, target, step);
}

bool Contains(const std::vector<Ref<WheelCollider>>& list, const WheelCollider* w) {
    return std::any_of(list.begin(), list.end(),
                       [w](const Ref<WheelCollider>& r) { return r.get() == w; });
}

// Whether a braked tyre turns slower than the road passes under it, either way of travel.
bool Locking(const WheelCollider& w, const WheelHit& hit) {
    const float tread = w.rpm() * w.radius * 2 * Mathf::PI / 60;  // m/s
    // Forward slip is tread speed less road speed. A tread at 8 m/s with a slip of -4 means a road
    // at 12; the tyre is 4 behind, past the limit of 1.8, so it locks. In reverse both signs flip
    // and the result is the same.
    const float road = tread - hit.forwardSlip;
    const float behind = road >= 0 ? -hit.forwardSlip : hit.forwardSlip;
    return behind > std::max(kLockSlip, kLockShare * std::abs(road));
}

}  // namespace

void CarController::GetInput(float& throttleIn, float& brakeIn, float& steerIn, float& handbrakeIn,
                             float& clutchIn, bool& startEngineIn, std::int32_t& targetGear) {
    throttleIn = brakeIn = steerIn = handbrakeIn = clutchIn = 0;
    startEngineIn = false;
    // The gear already asked for stands as the target, so an input that leaves it alone causes no
    // shift in Update().
    targetGear = drivetrain ? drivetrain->nextGear() : 0;
}

void CarController::Awake() {
    if (!drivetrain)
        if (auto* d = GetComponent<Drivetrain>()) drivetrain = d->ref<Drivetrain>();
}

void CarController::Update() {
    std::int32_t targetGear = drivetrain ? drivetrain->nextGear() : 0;
    GetInput(throttleInput, brakeInput, steerInput, handbrakeInput, clutchInput, startEngineInput,
             targetGear);
    if (drivetrain && targetGear != drivetrain->nextGear()) drivetrain->Shift(targetGear);
}

const std::vector<WheelCollider*>& CarController::wheels() const {
    const Scene* scene = gameObject().scene();
    // The lists hold plain pointers, so they are taken afresh whenever the scene's mark moves, and
    // on each call without a scene. Callers should ask again in every step and not keep the
    // pointers.
    if (!scene || scene->changes() != wheelsListedAt_) {
        wheels_ = gameObject().GetComponentsInChildren<WheelCollider>();
        towing_.clear();
        // Only a joint under another root object that is connected to this very body counts as
        // towing; without a Rigidbody nothing is towed.
        const Rigidbody* own = GetComponent<Rigidbody>();
        if (scene && own)
            for (GameObject* root : scene->roots())
                if (root != &gameObject())
                    for (Joint* joint : root->GetComponentsInChildren<Joint>())
                        if (joint->connectedBody.get() == own)
                            towing_.push_back(
                                {joint->ref<Joint>(),
                                 joint->gameObject().GetComponentsInChildren<WheelCollider>()});
        wheelsListedAt_ = scene ? scene->changes() : ~std::uint64_t(0);
    }
    return wheels_;
}

// After wheels(), which lists what is towed.
void CarController::BrakeTowed() {
    // Anti-lock is judged for each towed wheel by itself. The handbrake and stability control do
    // not reach these wheels.
    for (const Towed& towed : towing_)
        if (towed.joint && !towed.joint->broken())
            for (WheelCollider* w : towed.wheels) w->brakeTorque = ServiceBrake(*w);
}

void CarController::FixedUpdate() {
    float dt = Time::fixedDeltaTime();
    EaseControls(dt);
    const std::vector<WheelCollider*>& all = wheels();
    // Cleared before the helpers run, since each of them only ever sets its flag.
    TCSActive = ABSActive = ESPActive = false;
    float drive = TractionDrive();
    if (drivetrain) drivetrain->Drive(drive, clutch, dt);
    // Must follow Drive(), which overwrites the motor torque that stability control halves here.
    WheelCollider* stabilise = StabilisedWheel(all);
    SteerAndBrake(all, stabilise);
    BrakeTowed();
}

void CarController::EaseControls(float dt) {
    // The direction picks the time: pressing further uses throttleTime, letting go
    // throttleReleaseTime. The brake does likewise.
    throttle = Ease(throttle, Mathf::Clamp01(throttleInput),
                    throttleInput > throttle ? throttleTime : throttleReleaseTime, dt);
    brake = Ease(brake, Mathf::Clamp01(brakeInput),
                 brakeInput > brake ? brakeTime : brakeReleaseTime, dt);
    // The handbrake and the clutch are not eased; they act in full in the same step.
    handbrake = Mathf::Clamp01(handbrakeInput);
    clutch = Mathf::Clamp01(clutchInput);
    // A speed of 2 gives 0.5 s from centre to full lock and 1 s from lock to lock. The floor keeps
    // a speed of zero from dividing by zero.
    steering =
        Ease(steering, Mathf::Clamp(steerInput, -1.0f, 1.0f), 1 / std::max(steerSpeed, 1e-3f), dt);
}

float CarController::TractionDrive() {
    // Traction control: ease off while a driven tyre spins faster than the road.
    float drive = throttle;
    // Only the local value is cut, so the eased pedal keeps its place and full drive returns in
    // the first step without spin.
    if (tractionControl && drivetrain && drive > 0)
        for (auto& w : drivetrain->poweredWheels) {
            WheelHit hit;
            if (w && w->GetGroundHit(hit) && std::abs(hit.forwardSlip) > kSpinSlip) {
                TCSActive = true;
                // One spinning wheel is enough, and the break makes the cut happen once: full
                // throttle gives 0.3 however many wheels spin.
                drive *= 0.3f;
                break;
            }
        }
    return drive;
}

WheelCollider* CarController::StabilisedWheel(const std::vector<WheelCollider*>& all) {
    // Stability control: a skidding vehicle brakes its outer front wheel and backs off.
    if (!stabilityControl || steeredWheels.empty()) return nullptr;
    // The worst sideways slip among the wheels on the ground decides; wheels in the air add
    // nothing.
    float skid = 0;
    for (WheelCollider* w : all) {
        WheelHit hit;
        if (w->GetGroundHit(hit)) skid = std::max(skid, std::abs(hit.sidewaysSlip));
    }
    if (skid <= kSkidSlip) return nullptr;
    ESPActive = true;
    float turning = glm::dot(
        GetComponent<Rigidbody>() ? GetComponent<Rigidbody>()->angularVelocity() : Vector3(0),
        transform().up());
    // The outer front wheel is on the side away from the turn (a positive yaw rate turns
    // right, so the outer side is the left, x < 0).
    WheelCollider* outer = nullptr;
    // With a yaw rate of 0.4 a wheel at x = -0.9 matches, with -0.4 one at x = 0.9. If several
    // steered wheels match, the last one listed is taken; if none does, no wheel is braked but the
    // drive is still halved.
    for (auto& w : steeredWheels)
        if (w && (turning > 0) == (w->transform().localPosition.x < 0)) outer = w.get();
    if (drivetrain)
        for (auto& w : drivetrain->poweredWheels)
            if (w) w->motorTorque *= 0.5f;
    return outer;
}

void CarController::SteerAndBrake(const std::vector<WheelCollider*>& all,
                                  WheelCollider* stabilise) {
    for (WheelCollider* w : all) {
        if (Contains(steeredWheels, w)) w->steerAngle = steering * maxSteerAngle;
        // The strongest demand wins; they are not added. Half the pedal gives 7000 N m, which
        // outdoes stability control's 4200, while a full handbrake raises its wheels to 40000. As
        // these come after the anti-lock check, they can still hold a wheel that the pedal has let
        // go.
        float torque = ServiceBrake(*w);
        if (w == stabilise) torque = std::max(torque, 0.3f * brakeTorque);
        if (Contains(handbrakeWheels, w)) torque = std::max(torque, handbrake * handbrakeTorque);
        // Written in each step even when zero, which is what releases the brakes.
        w->brakeTorque = torque;
    }
}

float CarController::ServiceBrake(WheelCollider& w) {
    float torque = brake * brakeTorque;
    // Anti-lock brakes: a tyre that falls behind the road lets go for this step and spins back
    // up, so the wheels keep turning and steering.
    WheelHit hit;
    // A wheel without ground contact has no slip to judge and keeps the pedal's full torque.
    if (antiLockBrakes && torque > 0 && w.GetGroundHit(hit) && Locking(w, hit)) {
        ABSActive = true;
        torque = 0;
    }
    return torque;
}

void AxisCarController::GetInput(float& throttleIn, float& brakeIn, float& steerIn,
                                 float& handbrakeIn, float& clutchIn, bool& startEngineIn,
                                 std::int32_t& targetGear) {
    // The base runs first, so that the clutch, the starter and the gear have defined values
    // although no key here sets them.
    CarController::GetInput(throttleIn, brakeIn, steerIn, handbrakeIn, clutchIn, startEngineIn,
                            targetGear);
    throttleIn = Input::GetKey(KeyCode::Up) ? 1.0f : 0.0f;
    brakeIn = Input::GetKey(KeyCode::Down) ? 1.0f : 0.0f;
    // Left and Right held together cancel out to zero.
    steerIn = (Input::GetKey(KeyCode::Right) ? 1.0f : 0.0f) -
              (Input::GetKey(KeyCode::Left) ? 1.0f : 0.0f);
    handbrakeIn = Input::GetKey(KeyCode::Space) ? 1.0f : 0.0f;
}

void MouseCarController::GetInput(float& throttleIn, float& brakeIn, float& steerIn,
                                  float& handbrakeIn, float& clutchIn, bool& startEngineIn,
                                  std::int32_t& targetGear) {
    CarController::GetInput(throttleIn, brakeIn, steerIn, handbrakeIn, clutchIn, startEngineIn,
                            targetGear);
    // The centre of the screen is straight ahead: at a width of 1280, x = 960 gives (960 - 640) /
    // 640 = 0.5. The minimum width of 1 avoids a division by zero.
    float half = std::max(Screen::width(), 1) * 0.5f;
    steerIn = Mathf::Clamp((Input::mousePosition().x - half) / half, -1.0f, 1.0f);
    throttleIn = Input::GetMouseButton(0) ? 1.0f : 0.0f;
    brakeIn = Input::GetMouseButton(1) ? 1.0f : 0.0f;
}

void VehicleSetup::Awake() {
    CarController* chosen = nullptr;
    // The class name must match exactly, so a controller of a derived class is not taken for its
    // base. Of several matches the last is kept.
    for (auto& c : gameObject().components())
        if (auto* cc = dynamic_cast<CarController*>(c.get());
            cc && cc->componentClass() && cc->componentClass()->name == controllerType)
            chosen = cc;
    if (!chosen) {
        const ComponentClass* cls = Registry::Get().Find(controllerType);
        auto made = cls ? cls->Create() : nullptr;
        // The type is checked before the component is added. On failure the controllers stay as
        // they were and no active one is recorded.
        if (!made || !dynamic_cast<CarController*>(made.get())) {
            Debug::LogError("VehicleSetup: '" + controllerType + "' is not a car controller");
            return;
        }
        chosen = static_cast<CarController*>(&gameObject().AddComponent(std::move(made)));
    }
    chosen->SetEnabled(true);
    // Two enabled controllers would write the same wheels' steering and brakes in turn.
    for (auto& c : gameObject().components())
        if (auto* cc = dynamic_cast<CarController*>(c.get()); cc && cc != chosen)
            cc->SetEnabled(false);
    active_ = chosen->ref<CarController>();
    for (auto& c : gameObject().GetComponentsInChildren<Component>(true))
        if (auto* instrument = dynamic_cast<VehicleInstrument*>(c))
            instrument->AttachController(*chosen);
}

// Both controllers here register the base's shared table and add no fields of their own.
void AxisCarController::Describe(platform::ClassBuilder<AxisCarController>& c) {
    CarControllerFields(c);
}

void MouseCarController::Describe(platform::ClassBuilder<MouseCarController>& c) {
    CarControllerFields(c);
}

void VehicleSetup::Describe(platform::ClassBuilder<VehicleSetup>& c) {
    c.field("controllerType", &VehicleSetup::controllerType);
}

}  // namespace platform
