/*
 * Steps through three camera views, one for each touch that begins on the button's texture. The
 * counter degertik holds the next step; each step switches the two camera objects on or off, and
 * the steps that show the main camera also give its follow component a new target.
 */
#include "cameras/camera_button.h"

#include "cameras/follow_camera.h"
#include "platform/audio/audio.h"
#include "platform/core/facades.h"
#include "platform/core/registry.h"
#include "platform/render/camera.h"
#include "platform/screen/screen_elements.h"
#include "platform/screen/screen_presses.h"

namespace cameras {

using namespace platform;

namespace {
void SetActive(const Ref<GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}
}  // namespace

void camerakontrolondis::Follow(const Ref<Transform>& target) {
    if (!anacam) return;
    // Only the target changes here; the follow component moves the camera. A camera without
    // SmoothFollow3 keeps its place.
    if (auto* follow = anacam->GetComponent<SmoothFollow3>()) follow->target = target;
}

void camerakontrolondis::Update() {
    if (Input::touchCount() == 0) return;
    auto* button = GetComponent<ScreenTexture>();
    if (!button) return;
    for (const Touch& touch : Input::touches()) {
        // Touches that are held or began elsewhere are passed over, so a long press counts once.
        // Two fingers landing in the same frame advance two views.
        if (!TouchBeganOn(touch, button)) continue;
        Sound::Tap();
        const std::int32_t old = degertik;
        // Counts on past the largest value by wrapping, as the counter's type does.
        degertik = static_cast<std::int32_t>(static_cast<std::uint32_t>(degertik) + 1u);
        // Chosen by the value before the increment: three taps from 0 run cases 0, 1 and 2 and
        // leave degertik at 1, 2 and 0.
        switch (old) {
            case 0:
                SetActive(anacamera, true);
                SetActive(oncamera, false);
                Follow(target2);
                break;
            case 1:
                // The main camera keeps target2 while it is off; case 2 replaces it on the way
                // back.
                SetActive(anacamera, false);
                SetActive(oncamera, true);
                break;
            case 2:
                SetActive(anacamera, true);
                SetActive(oncamera, false);
                Follow(target1);
                // Overrides the increment to 3, which would otherwise lead to the default case and
                // end the cycle.
                degertik = 0;
                break;
            default:
                break;
        }
    }
}

void camerakontrolondis::Describe(platform::ClassBuilder<camerakontrolondis>& c) {
    c.field("target1", &camerakontrolondis::target1)
        .field("target2", &camerakontrolondis::target2)
        .field("anacamera", &camerakontrolondis::anacamera)
        .field("anacam", &camerakontrolondis::anacam)
        .field("oncamera", &camerakontrolondis::oncamera)
        .field("degertik", &camerakontrolondis::degertik);
}

}  // namespace cameras
