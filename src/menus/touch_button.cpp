/*
 * Turns raw touch or mouse input into button presses. A null button is never hit, so callers may
 * pass on a missing component unchecked.
 */
#include "menus/touch_button.h"

#include "platform/core/engine.h"

namespace menus {

using namespace platform;

bool BeganOn(const Touch& touch, const ScreenTexture* button) {
    return button && touch.phase == TouchPhase::Began && button->HitTest(touch.position);
}

bool ClickedOn(const ScreenTexture* button) {
    return button && Input::GetMouseButtonDown(0) && button->HitTest(Input::mousePosition());
}

void ForEachPress(const ScreenTexture* button, const std::function<void(bool)>& press) {
    // Only one kind of input is read per platform, so a tap cannot also be counted as a click.
    if (!IsTouchPlatform(Application::platform())) {
        if (ClickedOn(button)) press(false);
        return;
    }
    for (const Touch& touch : Input::touches())
        if (BeganOn(touch, button)) press(true);
}

}  // namespace menus
