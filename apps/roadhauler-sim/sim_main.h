#pragma once
// The simulator's program, built twice: roadhauler-sim on the core alone (nothing drawn,
// progress kept for the run, no network), roadhauler-sim-desktop on the desktop's backends
// (OpenGL, the SQLite progress file, curl). Each build's main names what it runs on.
#include <memory>

#include "platform/host/game_setup.h"

namespace sim {

struct Build {
    // The ads are the ones a script asks for, and the drawing is used for --render only.
    platform::Backends backends;
    // Opens the hidden window that `backends.drawing` draws into, for as long as the handle
    // lives (longer than the engine). Throws std::runtime_error when no window can be opened.
    std::shared_ptr<void> (*openWindow)() = nullptr;
};

int Main(int argc, char** argv, const Build& build);

}  // namespace sim
