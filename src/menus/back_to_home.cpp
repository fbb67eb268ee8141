/*
 * Checks each frame for presses on the component's own texture and answers with a tap sound and
 * the "anasayfa" scene.
 */
#include "menus/back_to_home.h"

#include "platform/audio/audio.h"
#include "platform/core/facades.h"
#include "platform/core/registry.h"
#include "platform/screen/screen_presses.h"

namespace menus {

using namespace platform;

void ikincimenu::Update() {
    ForEachPress(GetComponent<ScreenTexture>(), [this](bool byTouch) {
        Sound::Tap();
        // A press that is not a touch leaves this object as it was.
        if (byTouch && banergizle) banergizle->SetActive(true);
        SceneManager::LoadScene("anasayfa");
    });
}

void ikincimenu::Describe(platform::ClassBuilder<ikincimenu>& c) {
    c.field("banergizle", &ikincimenu::banergizle);
}

}  // namespace menus
