/*
 * Draws four text buttons and a square icon in each GUI pass and acts on a press within that pass.
 * Update varies genislik, which OnGUI uses for both sides of the icon, so Start has to give it its
 * base size first.
 */
#include "menus/icon_home.h"

#include "menus/home_style.h"
#include "menus/store_links.h"
#include "platform/core/facades.h"
#include "platform/core/registry.h"
#include "platform/gui/gui.h"

namespace menus {

using namespace platform;

void anasayfaasil::Start() {
    durum = true;
    // On a screen 1300 pixels wide the icon starts at 200 and swells to 214.
    genislik = static_cast<float>(Screen::width()) / 6.5f;
}

// One step a frame, whatever the frame time: 35 steps of 0.4 pixels up, then down again.
void anasayfaasil::Update() {
    if (durum) {
        if (say == 35) {
            durum = false;
        } else {
            ++say;
            genislik += 0.4f;
        }
    }
    // Not an else: the frame that finds say at 35 turns round and takes its first step down at
    // once. At 0 the turn uses up the frame, so a full cycle lasts 71 frames.
    if (!durum) {
        if (say == 0) {
            durum = true;
        } else {
            --say;
            genislik -= 0.4f;
        }
    }
}

void anasayfaasil::OnGUI() {
    const int Hi = Screen::height();
    const float W = static_cast<float>(Screen::width());
    const float H = static_cast<float>(Hi);
    UseHomeStyle();
    const float width = H / 1.9f;
    const float x = HomeColumnX(W / 1.55f, width);
    const float height = static_cast<float>(Hi / 8);
    if (GUI::Button({x, static_cast<float>(Hi / 5), width, height}, "PLAY"))
        SceneManager::LoadScene("main_menu");
    if (GUI::Button({x, H / 2.6f, width, height}, "LOT LEGEND"))
        Application::OpenURL(StorePage("siblingPackageId"));
    if (GUI::Button({x, H / 1.77f, width, height}, "MORE")) Application::OpenURL(PublisherSearch());
    if (GUI::Button({x, H / 1.35f, width, height}, "EXIT")) Application::Quit();

    // Clears the black set by UseHomeStyle so that the icon has no backing; it must follow the
    // four buttons.
    GUI::SetBackgroundColor({0, 0, 0, 0});
    // 10 pixels in from the top-left corner of the safe area, clear of a notch.
    const Rect safe = Screen::safeArea();
    // The safe area is measured from the bottom and the GUI from the top: with H 1000, safe.y 0
    // and a safe height of 950, top is 60.
    const float left = safe.x + 10, top = H - (safe.y + safe.height) + 10;
    if (GUI::Button({left, top, genislik, genislik}, iconn))
        Application::OpenURL(StorePage("gamePackageId"));
}

void anasayfaasil::Describe(platform::ClassBuilder<anasayfaasil>& c) {
    c.field("iconn", &anasayfaasil::iconn)
        .field("genislik", &anasayfaasil::genislik)
        .field("durum", &anasayfaasil::durum)
        .field("say", &anasayfaasil::say);
}

}  // namespace menus
