/*
 * Turns presses on the object's own ScreenTexture into one of four actions. Update finds the
 * presses and calls Act for each; Act plays the tap sound, then loads a scene or opens a web page.
 * The two cases that leave through a loading picture run calis before LoadScene.
 */
#include "menus/entry_page_button.h"

#include "menus/language.h"
#include "platform/audio/audio.h"
#include "platform/core/facades.h"
#include "platform/core/registry.h"
#include "platform/screen/screen_presses.h"

namespace menus {

using namespace platform;

void girissayfasi::Update() {
    auto* button = GetComponent<ScreenTexture>();
    if (Application::platform() == RuntimePlatform::WindowsEditor) {
        // The return below keeps an editor click from also being counted as a touch.
        if (ClickedOn(button)) Act();
        return;
    }
    // Counted before acting: PLAY and LANGUAGE hide their own menu, and every finger acts.
    for (int n = TouchesBeganOn(button); n > 0; --n) Act();
}

void girissayfasi::calis() {
    // Each reference is tested on its own, so an unset one skips just its step.
    if (kamyon) kamyon->SetActive(false);
    if (menu) menu->SetActive(false);
    if (yuklen) yuklen->SetEnabled(true);
}

void girissayfasi::Act() {
    Sound::Tap();
    switch (tipoBotonn) {
        case EntryAction::oyna:
            calis();
            SceneManager::LoadScene("main_menu");
            break;
        case EntryAction::ayar:
            calis();
            SceneManager::LoadScene(ByLanguage("dilseceng", "dilsectr"));
            break;
        case EntryAction::market:
            Application::OpenURL(Settings::GetString("secondStorePublisherUrl"));
            break;
        case EntryAction::arka:
            SceneManager::LoadScene("yaziyaz");
            break;
    }
}

void girissayfasi::Describe(platform::ClassBuilder<girissayfasi>& c) {
    c.field("tipoBotonn", &girissayfasi::tipoBotonn)
        .field("kamyon", &girissayfasi::kamyon)
        .field("menu", &girissayfasi::menu)
        .field("yuklen", &girissayfasi::yuklen)
        .method("calis", &girissayfasi::calis);
}

}  // namespace menus
