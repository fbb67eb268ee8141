/*
 * Answers the game's questions about input from the InputState of the current engine. The facade
 * functions only read; Advance is what turns one frame's state into the start of the next, so it
 * has to run before new events are written, or it would clear them.
 */
#include "platform/input/input.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace platform {

namespace {}  // namespace

void InputState::Advance() {
    // Ended touches go first, because the loop below overwrites the phase that marks them. Held
    // buttons, held keys and the mouse position carry over.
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
// Guards the arrays of three: another button number reads as not pressed.
bool ValidButton(int button) {
    return button >= 0 && button < 3;
}
}  // namespace

int touchCount() {
    return static_cast<int>(State().touches.size());
}
// An index outside 0 to touchCount() - 1 throws std::out_of_range.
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
    // The index is unchecked, so `key` must be below KeyCode::Count.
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
