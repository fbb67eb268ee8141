/*
 * Turns the truck's state into sound once per Update. Three looping voices (engine, tyres, beeper)
 * are started when needed and then adjusted or stopped, while gear changes, the handbrake and hits
 * play one-shot clips. The one-shots depend on remembered state (gear_, handbrakeOn_, hit_ and its
 * two flags), compared with the present so that a lasting condition does not sound again every
 * frame.
 */
#include "driving/truck_sounds.h"

#include <algorithm>
#include <cmath>

#include "platform/core/registry.h"
#include "platform/math/math.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/car_controller.h"

namespace driving {

using namespace platform;

float TruckSounds::EngineVolume(float throttle) const {
    // With the default volumes a half-open throttle gives 0.35 + 0.45 * 0.5 = 0.575.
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
    // Slip can have either sign, so magnitudes are compared. Wheels off the ground are passed
    // over, and with none touching the result is 0, which is silence.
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
    // Taking the gear as it stands keeps the first Update from playing a clunk for a change that
    // never happened.
    gear_ = drivetrain ? drivetrain->gear : -1;
    if (!impacts)
        if (auto* own = GetComponent<ImpactMeter>()) impacts = own->ref<ImpactMeter>();
    hit_ = impacts ? impacts->hits() : 0;
}

void TruckSounds::OnDisable() {
    // The loops are kept up by Update, so they are ended here rather than left sounding with
    // nothing to steer them.
    engine_.Stop();
    tyres_.Stop();
    beeper_.Stop();
}

void TruckSounds::Update() {
    // Comes before the drivetrain check, so that hits still sound on an object without one.
    Knock();
    if (!drivetrain) return;
    CarController* controller = Controller();
    // With no enabled controller the engine goes on at its idle volume.
    const float throttle = controller ? controller->throttle : 0;
    const float pitch = EnginePitch(drivetrain->rpm), volume = EngineVolume(throttle);
    // A playing loop is adjusted in place; starting it again every frame would break up the note.
    if (engine_.playing())
        engine_.Set(volume, pitch);
    else
        engine_.Loop(engineClip, volume, pitch);

    if (drivetrain->gear != gear_) {
        Sound::Play(gearClip, 0.8f);
        gear_ = drivetrain->gear;
    }
    // Gears are numbered upwards, with reverse below neutral.
    const bool reversing = drivetrain->gear < drivetrain->neutral;
    if (reversing && !beeper_.playing()) beeper_.Loop(reverseClip, 0.5f, 1);
    if (!reversing) beeper_.Stop();

    if (!controller) return;
    const bool handbrake = controller->handbrakeInput > 0.5f;
    // Sounds on the crossing above 0.5, not while the brake stays pulled.
    if (handbrake && !handbrakeOn_) Sound::Play(handbrakeClip, 0.7f);
    handbrakeOn_ = handbrake;

    const float slip = WorstSlip(*controller);
    if (slip > slipSpeed) {
        // Volume runs from 0.2 at slipSpeed to 0.8 at fullSlipSpeed: with the defaults, a slip of
        // 5.25 is halfway and gives 0.5.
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

void TruckSounds::Knock() {
    if (!impacts) return;
    // A hit that goes on taking speed off (a glancing blow, a slow crumple) first knocks,
    // then crashes once it has taken enough; each sounds once.
    if (impacts->hits() != hit_) {
        hit_ = impacts->hits();
        knocked_ = crashed_ = false;
    }
    const float speed = impacts->speedLost();
    // Tested before the bump, and marks both flags, so no softer knock follows a crash. By the
    // defaults, a hit that has taken 2 m/s knocks at 0.3 + 0.7 * 0.4 = 0.58, and crashes if it
    // later reaches 5.
    if (speed >= crashSpeed && !crashed_) {
        Sound::Play(crashClip, 1);
        crashed_ = knocked_ = true;
    } else if (speed >= bumpSpeed && !knocked_) {
        Sound::Play(bumpClip, 0.3f + 0.7f * std::clamp(speed / crashSpeed, 0.0f, 1.0f));
        knocked_ = true;
    }
}

void TruckSounds::Describe(platform::ClassBuilder<TruckSounds>& c) {
    c.field("drivetrain", &TruckSounds::drivetrain)
        .field("impacts", &TruckSounds::impacts)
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
