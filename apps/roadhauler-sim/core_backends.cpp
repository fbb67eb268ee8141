// The simulator on the core alone.
#include <stdexcept>

#include "roadhauler-sim/backends.h"

namespace sim {

const bool kDesktopBackends = false;

std::shared_ptr<void> StartDrawing(platform::Engine&) {
    throw std::runtime_error("this simulator draws nothing: roadhauler-sim-desktop does");
}

}  // namespace sim
