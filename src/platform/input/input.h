#pragma once
// The input of one frame: touches, mouse, keys and named axes. The host fills an InputState
// before each frame; the game reads it through the Input facade.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};       // pixels, origin at the bottom-left
    Vector2 deltaPosition{0, 0};  // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode { None, Escape, S, Space, Return, Backspace, Up, Down, Left, Right, Count };

// The back key of a phone is Escape, as on the desktop.
inline constexpr KeyCode kBackKey = KeyCode::Escape;

enum class RuntimePlatform { Android, IPhonePlayer, WindowsEditor, LinuxPlayer };

const char* TouchPhaseName(TouchPhase phase);
bool ParseTouchPhase(std::string_view text, TouchPhase& out);
const char* KeyName(KeyCode key);
KeyCode ParseKey(std::string_view text);
const char* PlatformName(RuntimePlatform platform);
bool ParsePlatform(std::string_view text, RuntimePlatform& out);
// Android and iPhone: the platforms whose input is touches.
inline bool IsTouchPlatform(RuntimePlatform platform) {
    return platform == RuntimePlatform::Android || platform == RuntimePlatform::IPhonePlayer;
}

struct InputState {
    std::vector<Touch> touches;   // in touch index order
    Vector2 mousePosition{0, 0};  // pixels, origin at the bottom-left
    std::array<bool, 3> mouseHeld{};
    std::array<bool, 3> mouseDown{};  // went down this frame
    std::array<bool, static_cast<int>(KeyCode::Count)> keyHeld{};
    std::array<bool, static_cast<int>(KeyCode::Count)> keyDown{};
    Vector2 mouseDelta{0, 0};  // "Mouse X", "Mouse Y"
    float scrollWheel = 0;     // "Mouse ScrollWheel"
    std::string typedText;     // characters typed this frame, UTF-8

    // Moves the state on by one frame: began/moved touches become stationary, ended and
    // cancelled ones go, and per-frame events clear.
    void Advance();
};

namespace Input {
int touchCount();
const Touch& GetTouch(int index);
const std::vector<Touch>& touches();
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
Vector3 mousePosition();
bool GetKey(KeyCode key);
bool GetKeyDown(KeyCode key);
// "Mouse X", "Mouse Y" and "Mouse ScrollWheel"; any other name reads 0.
float GetAxis(std::string_view axis);
const std::string& inputString();
}  // namespace Input

}  // namespace platform
