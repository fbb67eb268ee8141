#pragma once
// A trailer's king pin. When the truck's coupling point comes within `radius` of it at a
// walking pace (their points move apart slower than `maxSpeed`), the trailer is coupled: a
// joint holds the pin on the coupling point, turning freely about the up axis and a little
// about the others, and the trailer's goal trigger wakes, so that only a coupled trailer in the
// zone wins the level. Coupling holds to the end of the level.
#include "objects/coupling_point.h"
#include "objects/goal_trigger.h"
#include "platform/physics/joints.h"

namespace objects {

class pernorey : public platform::Component {
  public:
    platform::Ref<enganche> acople;   // the truck's coupling point
    platform::Ref<arabacarpma> meta;  // the trailer's goal trigger, woken on coupling
    float radius = 0.6f;              // m
    float maxSpeed = 1.5f;            // m/s between the two points
    float pitchLimit = 15;            // degrees the trailer may pitch on the pin
    float rollLimit = 5;              // degrees it may roll
    bool acoplado = false;

    void Start() override;
    void FixedUpdate() override;

  private:
    void Couple(platform::Rigidbody& trailer, platform::Rigidbody& truck);

  public:
    static void Describe(platform::ClassBuilder<pernorey>& c);
};

}  // namespace objects
