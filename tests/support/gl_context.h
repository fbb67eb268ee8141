#pragma once
// A hidden window with an OpenGL context for drawing tests. SDL's offscreen driver is chosen
// unless the environment names another, so no display is needed.
#include <cstdlib>
#include <memory>

#include "platform/host/desktop_window.h"

namespace testing_support {

inline std::unique_ptr<platform::DesktopWindow> OpenHiddenWindow() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    return std::make_unique<platform::DesktopWindow>(
        platform::WindowOptions{"tests", 64, 64, false, true, false});
}

}  // namespace testing_support
