#include "platform/input/input.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace platform {

namespace {
constexpr std::array<std::pair<TouchPhase, const char*>, 5> kPhases{{
    {TouchPhase::Began, "began"},
    {TouchPhase::Moved, "moved"},
    {TouchPhase::Stationary, "stationary"},
    {TouchPhase::Ended, "ended"},
    {TouchPhase::Canceled, "cancelled"},
}};
constexpr std::array<const char*, static_cast<int>(KeyCode::Count)> kKeyNames{
    "None", "Escape", "S", "Space", "Return", "Backspace", "Up", "Down", "Left", "Right"};
constexpr std::array<std::pair<RuntimePlatform, const char*>, 4> kPlatforms{{
    {RuntimePlatform::Android, "android"},
    {RuntimePlatform::IPhonePlayer, "iphone"},
    {RuntimePlatform::WindowsEditor, "windows-editor"},
    {RuntimePlatform::LinuxPlayer, "desktop"},
}};
}  // namespace

const char* TouchPhaseName(TouchPhase phase) {
    for (auto& [p, name] : kPhases)
        if (p == phase) return name;
    return "began";
}

bool ParseTouchPhase(std::string_view text, TouchPhase& out) {
    for (auto& [p, name] : kPhases)
        if (text == name) {
            out = p;
            return true;
        }
    return false;
}

const char* KeyName(KeyCode key) {
    return kKeyNames[static_cast<int>(key)];
}

KeyCode ParseKey(std::string_view text) {
    for (int i = 1; i < static_cast<int>(KeyCode::Count); ++i)
        if (text == kKeyNames[i]) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

const char* PlatformName(RuntimePlatform platform) {
    for (auto& [p, name] : kPlatforms)
        if (p == platform) return name;
    return "android";
}

bool ParsePlatform(std::string_view text, RuntimePlatform& out) {
    for (auto& [p, name] : kPlatforms)
        if (text == name) {
            out = p;
            return true;
        }
    return false;
}

void InputState::Advance() {
    std::erase_if(touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    mouseDown = {};
    keyDown = {};
    mouseDelta = {0, 0};
    scrollWheel = 0;
    typedText.clear();
}

namespace Input {
namespace {
const InputState& State() {
    return Engine::Current().input;
}
bool ValidButton(int button) {
    return button >= 0 && button < 3;
}
}  // namespace

int touchCount() {
    return static_cast<int>(State().touches.size());
}
const Touch& GetTouch(int index) {
    return State().touches.at(index);
}
const std::vector<Touch>& touches() {
    return State().touches;
}
bool GetMouseButton(int button) {
    return ValidButton(button) && State().mouseHeld[button];
}
bool GetMouseButtonDown(int button) {
    return ValidButton(button) && State().mouseDown[button];
}
Vector3 mousePosition() {
    return {State().mousePosition, 0};
}
bool GetKey(KeyCode key) {
    return State().keyHeld[static_cast<int>(key)];
}
bool GetKeyDown(KeyCode key) {
    return State().keyDown[static_cast<int>(key)];
}
float GetAxis(std::string_view axis) {
    if (axis == "Mouse X") return State().mouseDelta.x;
    if (axis == "Mouse Y") return State().mouseDelta.y;
    if (axis == "Mouse ScrollWheel") return State().scrollWheel;
    return 0;
}
const std::string& inputString() {
    return State().typedText;
}
}  // namespace Input

}  // namespace platform
