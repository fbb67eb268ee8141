/*
 * Decides whether a screen texture was pressed in the current frame, by pairing the input's
 * touches or mouse button with the texture's hit test, which also rejects points that another
 * control covers.
 */
#include "platform/screen/screen_presses.h"

#include "platform/core/engine.h"

namespace platform {

bool TouchBeganOn(const Touch& touch, const ScreenTexture* button) {
    return button && touch.phase == TouchPhase::Began && button->HitTest(touch.position);
}

int TouchesBeganOn(const ScreenTexture* button) {
    int n = 0;
    for (const Touch& touch : Input::touches())
        if (TouchBeganOn(touch, button)) ++n;
    return n;
}

bool ClickedOn(const ScreenTexture* button) {
    return button && Input::GetMouseButtonDown(0) && button->HitTest(Input::mousePosition());
}

void ForEachPress(const ScreenTexture* button, const std::function<void(bool)>& press) {
    if (!IsTouchPlatform(Application::platform())) {
        if (ClickedOn(button)) press(false);
        return;
    }
    // Two fingers landing together on the button call press twice.
    for (const Touch& touch : Input::touches())
        if (TouchBeganOn(touch, button)) press(true);
}

}  // namespace platform
