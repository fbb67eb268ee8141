#pragma once
// How hard the vehicle hits things: the speed a hit takes off it along the contact's normal.
// A head-on hit stops the truck in one physics step, a glancing one or a hit that crumples
// into the cab over several, so the loss is gathered over the first `window` seconds of a
// hit. The truck's knocks, the camera's shake and the flash of the screen's edge read it.
#include <cstdint>
#include <string>

#include "platform/physics/physics.h"

namespace driving {

class ImpactMeter : public platform::Component {
  public:
    float window = 0.3f;     // s after a hit's first contact during which its loss is gathered
    float weakest = 1.5f;    // m/s taken off: the least hit that is felt at all
    float strongest = 8.0f;  // m/s taken off: a hit felt at its full strength

    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(platform::Collision& collision) override;

    // Speed the latest hit has taken off so far, m/s.
    float speedLost() const { return speedLost_; }
    // The latest hit's strength as it is felt: 0 below `weakest`, 1 from `strongest`.
    float felt() const;
    // Game seconds since the latest hit began (infinite before the first).
    float age() const;
    // Counts the hits, so that a reader sees when a new one begins.
    std::int32_t hits() const { return hits_; }
    // The vehicle's speed as the latest hit began, m/s, and the name of what it hit.
    float speedAtHit() const { return glm::length(velocityAtHit_); }
    const std::string& hitWhat() const { return hitWhat_; }

  private:
    void Measure(platform::Vector3 velocity);

    platform::Ref<platform::Rigidbody> body_;  // the vehicle's own, found once

    platform::Vector3 velocityBeforeStep_{0, 0, 0};
    platform::Vector3 velocityAtHit_{0, 0, 0};
    platform::Vector3 normal_{0, 0, 0};  // toward the vehicle, averaged over the first contacts
    float startedAt_ = -platform::Physics::kInfinity;
    float speedLost_ = 0;
    std::int32_t hits_ = 0;
    std::string hitWhat_;

  public:
    static void Describe(platform::ClassBuilder<ImpactMeter>& c);
};

}  // namespace driving
