/*
 * Sets the target frame rate at start, then tests each touch against four textures that stand for
 * a scene load, two outside pages and quitting. On other than touch platforms Update returns
 * before it reads any input, so these buttons do nothing there.
 */
#include "menus/texture_home.h"

#include "menus/store_links.h"
#include "platform/audio/audio.h"
#include "platform/core/facades.h"
#include "platform/core/registry.h"
#include "platform/screen/screen_presses.h"

namespace menus::texture {

using namespace platform;

void anasayfa::Start() {
    Time::SetTargetFrameRate(50);
}

void anasayfa::Update() {
    if (!IsTouchPlatform(Application::platform())) return;
    // Every touch tries every button, so two fingers can fire two actions in one frame.
    for (const Touch& touch : Input::touches()) {
        // The four tests are separate, not a chain of else, so one touch on two overlapping
        // buttons fires both.
        if (TouchBeganOn(touch, img_start.get())) {
            Sound::Tap();
            // Switched on before the load is asked for; when unset, the scene still loads.
            if (banergizle) banergizle->SetActive(true);
            SceneManager::LoadScene("main_menu");
        }
        // StorePage takes the name of a setting, not the package identifier itself.
        if (TouchBeganOn(touch, img_free.get()))
            Application::OpenURL(StorePage("partnerPackageId"));
        if (TouchBeganOn(touch, img_more.get()))
            Application::OpenURL(Settings::GetString("partnerDeveloperPageUrl"));
        if (TouchBeganOn(touch, img_exit.get())) Application::Quit();
    }
}

void anasayfa::Describe(platform::ClassBuilder<anasayfa>& c) {
    c.field("img_start", &anasayfa::img_start)
        .field("img_free", &anasayfa::img_free)
        .field("img_more", &anasayfa::img_more)
        .field("img_exit", &anasayfa::img_exit)
        .field("banergizle", &anasayfa::banergizle);
}

}  // namespace menus::texture
