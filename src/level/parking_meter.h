#pragma once
// The bar that fills while the vehicle stands parked: across the middle of the screen, it
// fills over the parking sensor's wait with a soft tick each quarter, and is gone while the
// vehicle moves or stands outside the lines, once the level has ended and while paused.
#include <cstdint>
#include <string>

#include "level/parking_sensor.h"
#include "platform/core/object.h"

namespace platform {
struct Image;
}

namespace level {

class ParkingMeter : public platform::Component {
  public:
    platform::Ref<ParkingSensor> sensor;  // of the vehicle to park
    std::string image = "BarThrottle";    // the bar's fill
    std::int32_t ticks = 4;               // heard over one wait
    bool shown = false;                   // state: drawn in the last GUI pass

    void Update() override;
    void OnGUI() override;

    // A bar in `rect` (GUI pixels), its frame dark and `fill` of it, from the left, in `image`.
    static void DrawBar(platform::Rect rect, float fill, const platform::Image* image);

  private:
    std::int32_t ticked_ = 0;  // ticks heard in this wait

  public:
    static void Describe(platform::ClassBuilder<ParkingMeter>& c);
};

}  // namespace level
