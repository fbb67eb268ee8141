#pragma once
// What the simulator can do beyond the core, by the backends it is built with: roadhauler-sim
// links the core alone; roadhauler-sim-desktop adds the desktop's (OpenGL, the SQLite progress
// file, curl).
#include <memory>

#include "platform/core/engine.h"

namespace sim {

// False for the core alone: nothing drawn, progress kept in memory, no network.
extern const bool kDesktopBackends;

// Draws every frame of `engine` with OpenGL in a hidden window, for as long as the handle lives
// (longer than the engine). Throws std::runtime_error when no window can be opened.
std::shared_ptr<void> StartDrawing(platform::Engine& engine);

}  // namespace sim
