/*
 * Each frame tests the touches against the ScreenTexture on the same object; one that begins or
 * ends there changes the shared flag, the button's image and the companion object together.
 */
#include "driving/handbrake_display.h"

#include "platform/core/facades.h"
#include "platform/core/registry.h"
#include "platform/screen/screen_elements.h"

namespace driving {

using namespace platform;

std::int32_t elfreni::durum = 0;

void elfreni::Start() {
    // The flag is static and outlives the component, so without this reset a 1 would carry over to
    // the next one started.
    durum = 0;
}

void elfreni::Update() {
    auto* button = GetComponent<ScreenTexture>();
    if (!button) return;
    for (const Touch& touch : Input::touches()) {
        if (!button->HitTest(touch.position)) continue;
        if (touch.phase == TouchPhase::Began) {
            durum = 1;
            button->texture = elfrenion;
            if (far) far->SetActive(true);
        } else if (touch.phase == TouchPhase::Ended) {
            durum = 0;
            button->texture = elfrenioff;
            if (far) far->SetActive(false);
        }
    }
}

void elfreni::Describe(platform::ClassBuilder<elfreni>& c) {
    c.field("elfrenion", &elfreni::elfrenion)
        .field("elfrenioff", &elfreni::elfrenioff)
        .field("far", &elfreni::far)
        .shared("durum", &elfreni::durum);
}

}  // namespace driving
