// roadhauler-web: the game in a browser page. The content comes packed beside the script;
// progress is kept in the browser's local storage. The network is reached as on the desktop.
#include <cstdio>
#include <exception>

#include "game/components.h"
#include "platform/core/registry.h"
#include "platform/host/web_host.h"

int main() {
    using namespace platform;
    game::RegisterComponents(Registry::Get());
    WebOptions options;
    options.game.platform = BrowserPlatform();
    options.game.deviceLanguage = BrowserLanguage();
    options.game.reachInternet = true;
    try {
        // Lives as long as the page: the browser's animation loop calls its frames.
        auto* game = new WebGame(options);
        game->Run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "roadhauler: %s\n", e.what());
        return 2;
    }
    return 0;
}
