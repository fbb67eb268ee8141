#pragma once
// A barrier gate: raises and lowers its bar on a fixed rhythm of game time, and freezes the
// bar where it is once the level has ended.
#include <cstdint>
#include <string>

#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace platform {
class Animation;
}

namespace objects {

class Barrier : public platform::Component {
  public:
    platform::Ref<platform::GameObject>
        barrierTube;  // carries the "BarrierUp" and "BarrierDown" clips
    std::int32_t timeUp = 5;
    std::int32_t timeDown = 5;
    bool waiting = false;
    std::string barrierState = "down";
    bool gameEnded = false;  // the level controller's shared value is the one read

    void Update() override;
    platform::Routine BarrierUp();
    platform::Routine BarrierDown();

  private:
    platform::Animation* Tube() const;
    // Plays `clip`, moves to `state` and holds it for `seconds` of game time.
    platform::Routine Phase(std::string clip, std::string state, std::int32_t seconds);

  public:
    static void Describe(platform::ClassBuilder<Barrier>& c);
};

}  // namespace objects
