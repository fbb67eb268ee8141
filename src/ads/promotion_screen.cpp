#include "ads/promotion_screen.h"

#include "ads/promotion_tile.h"
#include "platform/core/facades.h"
#include "platform/core/registry.h"
#include "platform/gui/gui.h"
#include "platform/screen/screen_elements.h"
#include "platform/screen/screen_presses.h"

namespace ads {

using namespace platform;

void tanitim::Start() {
    goster = 1;
    if (elemanlar) elemanlar->SetActive(false);
    if (!tanitimTexture || !dokunTexture) return;
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    // Both widths follow the screen's height.
    Rect& picture = tanitimTexture->pixelInset;
    picture.width = h + h / 2.4f;
    picture.height = h / 1.2f;
    picture.x = (w - picture.width) * 0.5f;
    picture.y = (h - picture.height) * 0.5f - 10.0f;
    Rect& touch = dokunTexture->pixelInset;
    touch.width = h + h / 3.8f;
    touch.height = h / 1.2f;
    touch.x = (w - picture.width) * 0.5f;
    touch.y = (h - picture.height) * 0.5f - 10.0f;
}

void tanitim::Dismiss() {
    if (tanitimTexture) tanitimTexture->SetEnabled(false);
    if (dokunTexture) dokunTexture->SetEnabled(false);
    if (elemanlar) elemanlar->SetActive(true);
    goster = 2;
    gizle = 1;
}

void tanitim::Update() {
    if (PlayerPrefs::GetInt("grgr42", 1) != 1 || goster != 1 ||
        !IsTouchPlatform(Application::platform()))
        return;
    for (int n = TouchesBeganOn(dokunTexture.get()); n > 0; --n) {
        Dismiss();
        Application::OpenURL(reklam::StoreLink());
    }
}

void tanitim::OnGUI() {
    if (goster != 1 || !tanitimTexture) return;
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    const Rect& picture = tanitimTexture->pixelInset;
    GUI::SetBackgroundColor({0, 0, 0, 0});
    if (GUI::Button({(w + picture.width) * 0.5f + w / -10.0f, (h - picture.height) * 0.5f - 10.0f,
                     w * 0.125f, w * 0.125f},
                    btnTexture))
        Dismiss();
}

void tanitim::Describe(platform::ClassBuilder<tanitim>& c) {
    c.field("btnTexture", &tanitim::btnTexture)
        .field("tanitimTexture", &tanitim::tanitimTexture)
        .field("dokunTexture", &tanitim::dokunTexture)
        .field("elemanlar", &tanitim::elemanlar)
        .field("goster", &tanitim::goster)
        .field("gizle", &tanitim::gizle);
}

}  // namespace ads
