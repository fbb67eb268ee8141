#pragma once
// Turns SDL's events into the engine's input of a frame: fingers as touches, the mouse, keys,
// the mouse axes and wheel, typed text. While the game runs as a phone the left mouse button is
// also one finger, with its phases and movement.
#include <cstdint>
#include <vector>

#include <SDL2/SDL_events.h>

#include "platform/input/input.h"

namespace platform {

class DesktopInput {
  public:
    explicit DesktopInput(bool mouseAsFinger) : mouseAsFinger_(mouseAsFinger) {}

    // Before the frame's events: fingers that went down and up within one frame end now, so
    // the game sees their began frame first.
    void BeginFrame(InputState& in);
    // `screen` is the drawable size in pixels and `window` the window's size in SDL's units
    // (they differ on high-density displays).
    void Handle(const SDL_Event& event, InputState& in, Vector2 screen, Vector2 window);

    // "Mouse X" / "Mouse Y" per pixel moved and "Mouse ScrollWheel" per wheel notch.
    static constexpr float kAxisPerPixel = 0.1f;
    static constexpr float kWheelPerNotch = 0.1f;

  private:
    // A source of a touch: an SDL finger, or the mouse standing in for one.
    struct Finger {
        std::int64_t source;
        int fingerId;
        bool endPending = false;
    };
    static constexpr std::int64_t kMouseSource = -1;

    void Down(InputState& in, std::int64_t source, Vector2 at);
    void Move(InputState& in, std::int64_t source, Vector2 at);
    void Up(InputState& in, std::int64_t source, Vector2 at, TouchPhase phase);
    Touch* TouchOf(InputState& in, std::int64_t source);
    // `scale` turns the window's units into pixels.
    void HandleMouseMotion(const SDL_MouseMotionEvent& e, InputState& in, Vector2 screen,
                           Vector2 scale);
    void HandleMouseButton(const SDL_MouseButtonEvent& e, InputState& in, Vector2 screen,
                           Vector2 scale);
    void HandleFinger(const SDL_TouchFingerEvent& e, InputState& in, Vector2 screen);

    bool mouseAsFinger_;
    std::vector<Finger> fingers_;
};

}  // namespace platform
