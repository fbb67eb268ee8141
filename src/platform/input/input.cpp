/*
 * Carries input into the next frame: held keys stay, one-frame events clear.
 */
#include "platform/input/input.h"

#include <algorithm>

namespace platform {

void InputState::Advance() {
    // Removal comes first: the loop below would make ended touches stationary.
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

}  // namespace platform
