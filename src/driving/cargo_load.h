#pragma once
// The cargo's place on the vehicle that carries it. Where it sits, its friction and weight do
// the physics; this decides when it no longer counts as carried: slid further than `maxShift`
// from where it last stood still (toward the bed's edge, into the cab's back wall) or tipped
// further than `maxTilt` - or thrown by a crash: a hit that takes more than `maxImpact` off the
// vehicle tears any lashing. Then its crash detector ends the level as a fall onto the ground
// does.
#include "driving/impact_meter.h"
#include "objects/cargo_crash_detector.h"

namespace driving {

class CargoLoad : public platform::Component {
  public:
    platform::Ref<platform::Rigidbody> bed;             // what carries the cargo
    platform::Ref<objects::k_yeredustu> crashDetector;  // the cargo's own when not set
    float maxShift = 0.9f;                              // m along the bed
    float maxTilt = 25;                                 // degrees from upright on the bed
    platform::Ref<ImpactMeter> impacts;                 // the hits of the bed or of what tows it
    float maxImpact = 5;                                // m/s a hit takes off the vehicle

    void Start() override;
    void FixedUpdate() override;

    // How far it has slid since it last stood still on the bed (m), and how far it leans from
    // how it was loaded (degrees); 0 before Start.
    float shift() const { return shift_; }
    float tilt() const { return tilt_; }
    // The most it has slid and tipped since it was loaded.
    float worstShift() const { return worstShift_; }
    float worstTilt() const { return worstTilt_; }

  private:
    bool HitsReachTheBed() const;
    // Why it was lost: thrown by a hit (its speed into `kmh`), or slid by `slid` (across, along
    // the bed, m).
    level::LevelManager::Loss Cause(bool thrown, platform::Vector2 slid, std::int32_t& kmh) const;

    static constexpr float kAtRest = 0.1f;            // m/s
    static constexpr float kLifted = 0.1f;            // m above its place on the bed: in the air
    static constexpr float kBumpTilt = 5;             // degrees off level of the bed: on a hump
    static constexpr float kHitMemory = 1;            // s a felt hit counts toward the cause
    static constexpr float kBumpMemory = 2;           // s a bump counts toward the cause
    float bumpedAt_ = -platform::Physics::kInfinity;  // game time it was last on a hump
    platform::Ref<platform::Rigidbody> body_;         // the cargo's own, found once
    platform::Vector3 loadedAt_{0, 0, 0};             // in the bed's space
    platform::Quaternion loadedTurn_{1, 0, 0, 0};
    bool loaded_ = false;
    float shift_ = 0, tilt_ = 0, worstShift_ = 0, worstTilt_ = 0;

  public:
    static void Describe(platform::ClassBuilder<CargoLoad>& c);
};

}  // namespace driving
