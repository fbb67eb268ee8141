#pragma once
// Sets the dashboard's positions, scales and label sizes for the screen, so that its dials,
// readouts, pedal bars and lights stand in the top band left of the clock, where they cover no
// control, at any screen size. The dashboard draws them by its own formulas from these values.
#include <optional>
#include <utility>

#include "platform/core/object.h"

namespace driving {

class DashBoard;

class DashBoardLayout : public platform::Component {
  public:
    // In shares of the screen's shorter side.
    float dialSize = 0.16f;
    float margin = 0.02f;
    float fontSize = 0.04f;

    void Start() override { Place(); }
    void Update() override { Place(); }

  private:
    void Place();
    std::optional<std::pair<int, int>> placedFor_;

  public:
    static void Describe(platform::ClassBuilder<DashBoardLayout>& c);
};

}  // namespace driving
