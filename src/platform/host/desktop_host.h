#pragma once
// The desktop game: a window, the OpenGL renderer, SDL's events as the game's input, and the
// frame loop at the game's target frame rate. It runs on the desktop's backends: curl, the
// SQLite progress file, SDL's sound and the desktop's opener.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/engine.h"
#include "platform/host/desktop_input.h"
#include "platform/host/desktop_window.h"
#include "platform/host/game_setup.h"

namespace platform {

struct DesktopOptions {
    GameOptions game;
    WindowOptions window;
    std::optional<std::string> scene;  // instead of the build's first scene
    // > 0: every frame advances the game by this many seconds (benchmarks, tests), unpaced.
    float fixedFrameSeconds = 0;
};

class DesktopGame {
  public:
    // Opens the window and the first scene; throws std::runtime_error for a window that cannot
    // be opened or content that cannot be read.
    explicit DesktopGame(const DesktopOptions& options);
    ~DesktopGame();

    Engine& engine() { return *engine_; }
    DesktopWindow& window() { return *window_; }
    // Plays one frame: events, the game's frame, the picture shown. False once the game quits.
    bool Frame();
    // Frames until the player closes the window or the game quits, paced to the target rate.
    // On SIGTERM the process ends from here: with status 2 if progress is still unsaved, else
    // 143.
    void Run();

  private:
    float NextFrameSeconds();

    DesktopOptions options_;
    std::unique_ptr<DesktopWindow> window_;
    std::unique_ptr<Engine> engine_;
    DesktopInput input_;
    std::uint64_t lastTick_ = 0;
    bool closed_ = false;
    bool terminated_ = false;  // by SIGTERM
};

// The frame rate the desktop aims for when the game asks for none (-1).
inline constexpr int kDefaultFrameRate = 60;

}  // namespace platform
