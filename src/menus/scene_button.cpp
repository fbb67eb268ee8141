/*
 * Polls its own screen texture each frame and turns a press into a tap sound, an optional language
 * change and a scene load.
 */
#include "menus/scene_button.h"

#include "menus/language.h"
#include "platform/audio/audio.h"
#include "platform/core/facades.h"
#include "platform/core/registry.h"
#include "platform/screen/screen_presses.h"

namespace menus {

using namespace platform;

void SceneButton::Update() {
    ForEachPress(GetComponent<ScreenTexture>(), [this](bool) {
        Sound::Tap();
        // Has to come before ByLanguage, which goes by the stored language.
        if (!dil.empty()) PlayerPrefs::SetString("dil", dil);
        SceneManager::LoadScene(sceneTr.empty() ? scene : ByLanguage(scene, sceneTr));
    });
}

void SceneButton::Describe(platform::ClassBuilder<SceneButton>& c) {
    c.field("scene", &SceneButton::scene)
        .field("sceneTr", &SceneButton::sceneTr)
        .field("dil", &SceneButton::dil);
}

}  // namespace menus
