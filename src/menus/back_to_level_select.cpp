/*
 * Checks each frame for presses on the component's own texture and opens "main_menu", treating
 * touches and other presses alike.
 */
#include "menus/back_to_level_select.h"

#include "platform/audio/audio.h"
#include "platform/core/facades.h"
#include "platform/core/registry.h"
#include "platform/screen/screen_presses.h"

namespace menus {

using namespace platform;

void anamenuyadon::Update() {
    ForEachPress(GetComponent<ScreenTexture>(), [](bool) {
        Sound::Tap();
        SceneManager::LoadScene("main_menu");
    });
}

void anamenuyadon::Describe(platform::ClassBuilder<anamenuyadon>&) {}

}  // namespace menus
