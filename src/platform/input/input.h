#pragma once
// The input of one frame: touches, mouse, keys and named axes. The host fills an InputState
// before each frame; the game reads it through the Input facade (core/facades.h).
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/enum_names.h"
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

template <>
struct EnumNames<TouchPhase> {
    static constexpr std::array names{"began", "moved", "stationary", "ended", "cancelled"};
};
// Count is no key.
template <>
struct EnumNames<KeyCode> {
    static constexpr std::array names{"None",      "Escape", "S",    "Space", "Return",
                                      "Backspace", "Up",     "Down", "Left",  "Right"};
    static_assert(names.size() == static_cast<std::size_t>(KeyCode::Count));
};
template <>
struct EnumNames<RuntimePlatform> {
    static constexpr std::array names{"android", "iphone", "windows-editor", "desktop"};
};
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

}  // namespace platform
