// roadhauler-sim-desktop: the simulator on the desktop's backends, which draw (--render,
// --screenshot), keep progress in a SQLite file and reach the network.
#include "platform/host/desktop_window.h"
#include "platform/host/drawn_game.h"
#include "roadhauler-sim/sim_main.h"

namespace {

std::shared_ptr<void> OpenHiddenWindow() {
    // Under SDL_VIDEODRIVER=offscreen no display is needed.
    return std::make_shared<platform::DesktopWindow>(
        platform::WindowOptions{"roadhauler-sim", 64, 64, false, true});
}

}  // namespace

int main(int argc, char** argv) {
    using namespace platform;
    return sim::Main(argc, argv,
                     sim::Build{.backends = {.http = MakeCurlHttp,
                                             .prefs = OpenSqlitePrefs,
                                             .drawing = MakeOffscreenGlDrawing},
                                .openWindow = OpenHiddenWindow});
}
