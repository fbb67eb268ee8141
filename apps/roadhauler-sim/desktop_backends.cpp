// The simulator with the desktop's backends.
#include "platform/host/desktop_window.h"
#include "platform/render/gl/gl_renderer.h"
#include "roadhauler-sim/backends.h"

namespace sim {

const bool kDesktopBackends = true;

std::shared_ptr<void> StartDrawing(platform::Engine& engine) {
    // Under SDL_VIDEODRIVER=offscreen no display is needed.
    auto window = std::make_shared<platform::DesktopWindow>(
        platform::WindowOptions{"roadhauler-sim", 64, 64, false, true});
    engine.services.Add(platform::ServiceSlot::Drawing,
                        std::make_unique<platform::GlRenderer>(engine, true));
    return window;
}

}  // namespace sim
