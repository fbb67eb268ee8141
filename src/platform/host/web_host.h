#pragma once
// The browser game: an SDL window on the page's canvas with a WebGL 2 context, SDL's touches
// and mouse as the game's input, and one frame per animation frame of the browser. It runs on
// the browser's backends: fetch, the page's local storage, SDL's sound and new tabs.
#include <memory>
#include <optional>
#include <string>

#include "platform/core/engine.h"
#include "platform/host/desktop_input.h"
#include "platform/host/game_setup.h"

struct SDL_Window;

namespace platform {

struct WebOptions {
    GameOptions game;
    std::optional<std::string> scene;  // instead of the build's first scene
};

// Android or iPhone, as the browser's user agent says; a browser that is neither plays as
// Android, the mouse standing in for a finger.
RuntimePlatform BrowserPlatform();
// The browser's language tag (navigator.language), such as "tr-TR".
std::string BrowserLanguage();

class WebGame {
  public:
    // Throws std::runtime_error for a canvas without WebGL 2 or content that cannot be read.
    explicit WebGame(const WebOptions& options);
    ~WebGame();
    WebGame(const WebGame&) = delete;
    WebGame& operator=(const WebGame&) = delete;

    Engine& engine() { return *engine_; }
    // One frame: events, the game's frame, the picture handed to the browser.
    void Frame();
    // Hands the frames to the browser's animation loop and returns; the game lives on in it.
    void Run();

  private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<Engine> engine_;
    DesktopInput input_;
    double lastMs_ = 0;
    std::uint64_t frames_ = 0;
};

}  // namespace platform
