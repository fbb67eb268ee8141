#pragma once
// Teaches the controls in a first level: one hint at a time, each shown when it is needed and
// gone for good once it is done. Driving: hold the right pedal, turn the wheel (while the bay is
// still far), brake with the left pedal (nearing the bay), stand in the lines until the bar
// fills. With a trailer to fetch: the down arrow into reverse, then back under the king pin
// along the blue marks, and stand in the bay. A message that has more to say (`yieldTo`, the
// trailer's "Attach the trailer first!") speaks first: while it shows, the hint waits.
#include <array>
#include <string>

#include "level/level_manager.h"
#include "level/parking_sensor.h"
#include "objects/coupling_point.h"
#include "platform/core/object.h"
#include "platform/vehicle/car_controller.h"

namespace platform {
class ScreenText;
}

namespace objects {

class DrivingLessons : public platform::Component {
  public:
    platform::Ref<platform::CarController> controller;  // the truck's touch controls
    platform::Ref<level::ParkingSensor> sensor;         // of the vehicle to park
    platform::Ref<enganche> coupling;                   // set: the trailer's lessons
    platform::Ref<platform::ScreenText> message;
    platform::Ref<platform::ScreenText> yieldTo;  // while it says something, no hint shows
    float nearBay = 25;                           // m from the bay's centre where braking is taught
    std::string hint;                             // state: the hint shown, as it reads

    void Update() override;

  private:
    using Hint = level::LevelManager::Hint;
    // The lessons of this level, in order.
    std::vector<Hint> Lessons() const;
    bool Done(Hint hint) const;
    bool Needed(Hint hint) const;
    float BayDistance() const;

    std::array<bool, 8> done_{};  // by hint

  public:
    static void Describe(platform::ClassBuilder<DrivingLessons>& c);
};

}  // namespace objects
