#pragma once
// An SDL2 window with an OpenGL 3.3 core context, current on the calling thread. Under
// SDL_VIDEODRIVER=offscreen it needs no display, so tests and the simulator can draw too.
#include <string>

struct SDL_Window;

namespace platform {

struct WindowOptions {
    std::string title = "Road Hauler";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;  // the desktop's own size
    bool hidden = false;
    bool vsync = false;
};

class DesktopWindow {
  public:
    // Throws std::runtime_error saying what SDL or OpenGL refused.
    explicit DesktopWindow(const WindowOptions& options);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // The drawable size in pixels: the game's screen size.
    int width() const;
    int height() const;
    void Present();
    // Makes this window's context the current one (before its GL objects are let go).
    void MakeCurrent();
    SDL_Window* sdl() const { return window_; }

  private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace platform
