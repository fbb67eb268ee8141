#pragma once
// The truck's sounds: an engine note whose pitch follows the engine speed and whose loudness
// follows the throttle, a clunk at each gear change, the air brake's hiss when the handbrake is
// pulled, tyres squealing while they slip, a beeper while in reverse, and knocks by their
// strength when the truck hits something.
#include <cstdint>
#include <string>

#include "driving/impact_meter.h"
#include "platform/audio/audio.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/vehicle/drivetrain.h"

namespace platform {
class CarController;
}

namespace driving {

class TruckSounds : public platform::Component {
  public:
    platform::Ref<platform::Drivetrain> drivetrain;  // the truck's own when not set
    platform::Ref<ImpactMeter> impacts;              // the truck's own when not set
    std::string engineClip = "engine";
    float clipRPM = 1000;      // the engine speed the clip was made at: pitch rpm / clipRPM
    float idleVolume = 0.35f;  // throttle closed
    float fullThrottleVolume = 0.8f;
    std::string gearClip = "gear";
    std::string handbrakeClip = "handbrake";
    std::string tyresClip = "tyres";
    float slipSpeed = 2.5f;   // m/s of slip where the tyres start to squeal
    float fullSlipSpeed = 8;  // m/s of slip at full squeal
    std::string reverseClip = "beeper";
    std::string bumpClip = "bump";
    std::string crashClip = "crash";
    float bumpSpeed = 1.5f;  // m/s of speed a hit takes off the truck, the least that sounds
    float crashSpeed = 5;    // m/s taken off from which a hit is a crash

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The engine note's pitch and volume for an engine speed and a throttle in [0, 1].
    float EnginePitch(float rpm) const { return rpm / clipRPM; }
    float EngineVolume(float throttle) const;

  private:
    platform::CarController* Controller() const;
    float WorstSlip(const platform::CarController& controller) const;
    void Knock();

    platform::SoundVoice engine_, tyres_, beeper_;
    std::int32_t hit_ = 0;
    bool knocked_ = false, crashed_ = false;  // what the latest hit has sounded
    std::int32_t gear_ = -1;
    bool handbrakeOn_ = false;

  public:
    static void Describe(platform::ClassBuilder<TruckSounds>& c);
};

}  // namespace driving
