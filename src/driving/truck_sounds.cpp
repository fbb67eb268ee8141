#include "driving/truck_sounds.h"

#include <algorithm>
#include <cmath>

#include "platform/math/math.h"
#include "platform/physics/physics.h"
#include "platform/scene/registry.h"
#include "platform/vehicle/car_controller.h"

namespace driving {

using namespace platform;

float TruckSounds::EngineVolume(float throttle) const {
    return idleVolume + (fullThrottleVolume - idleVolume) * std::clamp(throttle, 0.0f, 1.0f);
}

CarController* TruckSounds::Controller() const {
    // The truck carries one controller per way of driving it; the enabled one drives.
    for (auto& c : gameObject().components())
        if (auto* controller = dynamic_cast<CarController*>(c.get());
            controller && controller->enabled())
            return controller;
    return nullptr;
}

float TruckSounds::WorstSlip(const CarController& controller) const {
    float worst = 0;
    for (WheelCollider* wheel : controller.wheels()) {
        WheelHit hit;
        if (!wheel->GetGroundHit(hit)) continue;
        worst = std::max({worst, std::fabs(hit.forwardSlip), std::fabs(hit.sidewaysSlip)});
    }
    return worst;
}

void TruckSounds::OnEnable() {
    if (!drivetrain)
        if (auto* own = GetComponent<Drivetrain>()) drivetrain = own->ref<Drivetrain>();
    gear_ = drivetrain ? drivetrain->gear : -1;
}

void TruckSounds::OnDisable() {
    engine_.Stop();
    tyres_.Stop();
    beeper_.Stop();
}

void TruckSounds::Update() {
    if (!drivetrain) return;
    CarController* controller = Controller();
    const float throttle = controller ? controller->throttle : 0;
    const float pitch = EnginePitch(drivetrain->rpm), volume = EngineVolume(throttle);
    if (engine_.playing())
        engine_.Set(volume, pitch);
    else
        engine_.Loop(engineClip, volume, pitch);

    if (drivetrain->gear != gear_) {
        Sound::Play(gearClip, 0.8f);
        gear_ = drivetrain->gear;
    }
    const bool reversing = drivetrain->gear < drivetrain->neutral;
    if (reversing && !beeper_.playing()) beeper_.Loop(reverseClip, 0.5f, 1);
    if (!reversing) beeper_.Stop();

    if (!controller) return;
    const bool handbrake = controller->handbrakeInput > 0.5f;
    if (handbrake && !handbrakeOn_) Sound::Play(handbrakeClip, 0.7f);
    handbrakeOn_ = handbrake;

    const float slip = WorstSlip(*controller);
    if (slip > slipSpeed) {
        const float squeal =
            0.2f + 0.6f * std::clamp((slip - slipSpeed) / (fullSlipSpeed - slipSpeed), 0.0f, 1.0f);
        if (tyres_.playing())
            tyres_.Set(squeal, 1);
        else
            tyres_.Loop(tyresClip, squeal, 1);
    } else {
        tyres_.Stop();
    }
}

void TruckSounds::FixedUpdate() {
    if (auto* body = GetComponent<Rigidbody>()) velocityBeforeStep_ = body->velocity();
}

void TruckSounds::OnCollisionEnter(Collision&) {
    // A hit is as hard as the speed it takes off the truck in the step it happens: contacts come
    // after the step has already stopped the truck, so their own relative speed is small.
    auto* body = GetComponent<Rigidbody>();
    if (!body) return;
    const float speed = glm::length(velocityBeforeStep_ - body->velocity());
    // Several contacts of one step are one hit.
    velocityBeforeStep_ = body->velocity();
    if (speed < bumpSpeed) return;
    const float strength = std::clamp(speed / crashSpeed, 0.0f, 1.0f);
    if (speed >= crashSpeed)
        Sound::Play(crashClip, 1);
    else
        Sound::Play(bumpClip, 0.3f + 0.7f * strength);
}

void TruckSounds::Describe(platform::ClassBuilder<TruckSounds>& c) {
    c.field("drivetrain", &TruckSounds::drivetrain)
        .field("engineClip", &TruckSounds::engineClip)
        .field("clipRPM", &TruckSounds::clipRPM)
        .field("idleVolume", &TruckSounds::idleVolume)
        .field("fullThrottleVolume", &TruckSounds::fullThrottleVolume)
        .field("gearClip", &TruckSounds::gearClip)
        .field("handbrakeClip", &TruckSounds::handbrakeClip)
        .field("tyresClip", &TruckSounds::tyresClip)
        .field("slipSpeed", &TruckSounds::slipSpeed)
        .field("fullSlipSpeed", &TruckSounds::fullSlipSpeed)
        .field("reverseClip", &TruckSounds::reverseClip)
        .field("bumpClip", &TruckSounds::bumpClip)
        .field("crashClip", &TruckSounds::crashClip)
        .field("bumpSpeed", &TruckSounds::bumpSpeed)
        .field("crashSpeed", &TruckSounds::crashSpeed);
}

}  // namespace driving
