/*
 * Turns SDL events into one frame's InputState and keeps a table that ties each touch source, an
 * SDL finger or the mouse, to a small finger id. BeginFrame has to run before the frame's events,
 * because it frees old ids and delivers ends held back from the frame before. Handle then routes
 * each event, and finger and left-button events meet in Down, Move and Up. The touches themselves
 * live in InputState, so an id stays taken until its touch has been removed there.
 */
#include "platform/host/desktop_input.h"

#include <algorithm>

namespace platform {

namespace {

KeyCode KeyOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_s:
            return KeyCode::S;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        default:
            return KeyCode::None;
    }
}

// SDL numbers buttons left 1, middle 2, right 3; the game left 0, right 1, middle 2.
int ButtonOf(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            // No game button: callers must test for this before using the result as an index.
            return -1;
    }
}

}  // namespace

// Goes from source to finger id to touch, and gives null when either step finds nothing. The
// pointer leads into in.touches, so adding a touch can make it invalid.
Touch* DesktopInput::TouchOf(InputState& in, std::int64_t source) {
    auto f = std::find_if(fingers_.begin(), fingers_.end(),
                          [&](const Finger& f) { return f.source == source; });
    if (f == fingers_.end()) return nullptr;
    auto t = std::find_if(in.touches.begin(), in.touches.end(),
                          [&](const Touch& t) { return t.fingerId == f->fingerId; });
    return t == in.touches.end() ? nullptr : &*t;
}

void DesktopInput::BeginFrame(InputState& in) {
    // Fingers whose touch has gone (lifted last frame) free their ids.
    std::erase_if(fingers_, [&](const Finger& f) {
        return std::none_of(in.touches.begin(), in.touches.end(),
                            [&](const Touch& t) { return t.fingerId == f.fingerId; });
    });
    for (auto& f : fingers_)
        if (f.endPending) {
            // A tap within frame 1 thus shows Began in frame 1 and Ended in frame 2.
            f.endPending = false;
            if (Touch* t = TouchOf(in, f.source)) t->phase = TouchPhase::Ended;
        }
}

void DesktopInput::Down(InputState& in, std::int64_t source, Vector2 at) {
    // A second down from a source whose touch is still listed is ignored, so one source has one
    // touch.
    if (TouchOf(in, source)) return;
    int id = 0;  // the lowest id not in use, as phones number fingers
    // With ids 0 and 2 taken, the new finger gets 1.
    while (std::any_of(fingers_.begin(), fingers_.end(),
                       [&](const Finger& f) { return f.fingerId == id; }))
        ++id;
    fingers_.push_back({source, id});
    in.touches.push_back({id, at, {0, 0}, TouchPhase::Began});
}

void DesktopInput::Move(InputState& in, std::int64_t source, Vector2 at) {
    Touch* t = TouchOf(in, source);
    if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return;
    // Added up before the position is overwritten: two events of 3 and 4 pixels in one frame give
    // 7.
    t->deltaPosition += at - t->position;
    t->position = at;
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
}

void DesktopInput::Up(InputState& in, std::int64_t source, Vector2 at, TouchPhase phase) {
    Touch* t = TouchOf(in, source);
    if (!t) return;
    // The release point counts as a last movement and has to be applied before the phase changes,
    // since Move skips ended touches.
    Move(in, source, at);
    // Ending now would overwrite Began before the game saw it, so BeginFrame delivers the end
    // instead.
    if (t->phase == TouchPhase::Began) {
        for (auto& f : fingers_)
            if (f.source == source) f.endPending = true;
        return;
    }
    t->phase = phase;
}

namespace {
// Window points (origin top-left) to screen pixels (origin bottom-left).
Vector2 ScreenPixel(float x, float y, Vector2 screen, Vector2 scale) {
    // With a height of 720 and scale 1, y = 0 becomes 719 and y = 719 becomes 0.
    return Vector2{x * scale.x, screen.y - 1 - y * scale.y};
}

void HandleKey(const SDL_KeyboardEvent& e, InputState& in) {
    bool down = e.type == SDL_KEYDOWN;
    // SDL sends no text event for these keys, so their characters are added here, before the
    // repeat check, which lets a held key go on deleting.
    if (down && e.keysym.sym == SDLK_BACKSPACE) in.typedText += '\b';
    if (down && (e.keysym.sym == SDLK_RETURN || e.keysym.sym == SDLK_KP_ENTER))
        in.typedText += '\n';
    KeyCode key = KeyOf(e.keysym.sym);
    if (key == KeyCode::None || (down && e.repeat)) return;
    if (down && !in.keyHeld[int(key)]) in.keyDown[int(key)] = true;
    in.keyHeld[int(key)] = down;
}

// A window that loses focus never sees its buttons and fingers go up.
void LoseFocus(InputState& in) {
    in.mouseHeld = {};
    in.keyHeld = {};
    for (auto& t : in.touches) t.phase = TouchPhase::Canceled;
}
}  // namespace

void DesktopInput::Handle(const SDL_Event& e, InputState& in, Vector2 screen, Vector2 window) {
    // A 1280-wide window with 2560 drawable pixels gives 2. A size of zero falls back to 1 instead
    // of dividing by zero.
    Vector2 scale{window.x > 0 ? screen.x / window.x : 1, window.y > 0 ? screen.y / window.y : 1};
    switch (e.type) {
        case SDL_MOUSEMOTION:
            HandleMouseMotion(e.motion, in, screen, scale);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            HandleMouseButton(e.button, in, screen, scale);
            break;
        case SDL_MOUSEWHEEL:
            in.scrollWheel += e.wheel.preciseY *
                              (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f) *
                              kWheelPerNotch;
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            HandleFinger(e.tfinger, in, screen);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            HandleKey(e.key, in);
            break;
        case SDL_TEXTINPUT:
            in.typedText += e.text.text;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) LoseFocus(in);
            break;
        default:
            break;
    }
}

void DesktopInput::HandleMouseMotion(const SDL_MouseMotionEvent& e, InputState& in, Vector2 screen,
                                     Vector2 scale) {
    if (e.which == SDL_TOUCH_MOUSEID) return;
    in.mousePosition = ScreenPixel(static_cast<float>(e.x), static_cast<float>(e.y), screen, scale);
    // Summed over the frame's events; y is negated because SDL counts downwards.
    in.mouseDelta += Vector2{e.xrel * scale.x, -e.yrel * scale.y} * kAxisPerPixel;
    if (mouseAsFinger_ && (e.state & SDL_BUTTON_LMASK)) Move(in, kMouseSource, in.mousePosition);
}

void DesktopInput::HandleMouseButton(const SDL_MouseButtonEvent& e, InputState& in, Vector2 screen,
                                     Vector2 scale) {
    if (e.which == SDL_TOUCH_MOUSEID) return;
    in.mousePosition = ScreenPixel(static_cast<float>(e.x), static_cast<float>(e.y), screen, scale);
    int b = ButtonOf(e.button);
    if (b < 0) return;
    bool down = e.type == SDL_MOUSEBUTTONDOWN;
    if (down && !in.mouseHeld[b]) in.mouseDown[b] = true;
    in.mouseHeld[b] = down;
    if (!mouseAsFinger_ || b != 0) return;
    if (down)
        Down(in, kMouseSource, in.mousePosition);
    else
        Up(in, kMouseSource, in.mousePosition, TouchPhase::Ended);
}

void DesktopInput::HandleFinger(const SDL_TouchFingerEvent& e, InputState& in, Vector2 screen) {
    // SDL gives finger positions as fractions of the window, y from the top: 0.25 at height 720
    // becomes 540.
    Vector2 at{e.x * screen.x, (1 - e.y) * screen.y};
    // Clearing the sign bit keeps finger sources non-negative, so none can equal kMouseSource,
    // which is -1.
    std::int64_t source = static_cast<std::int64_t>(e.fingerId) & 0x7fffffffffffffff;
    if (e.type == SDL_FINGERDOWN)
        Down(in, source, at);
    else if (e.type == SDL_FINGERMOTION)
        Move(in, source, at);
    else
        Up(in, source, at, TouchPhase::Ended);
}

}  // namespace platform
