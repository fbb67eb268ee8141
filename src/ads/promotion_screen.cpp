#include "ads/promotion_screen.h"

#include <algorithm>

#include "ads/promotion_tile.h"
#include "platform/core/facades.h"
#include "platform/core/registry.h"
#include "platform/gui/gui.h"
#include "platform/screen/screen_elements.h"
#include "platform/screen/screen_presses.h"

namespace ads {

using namespace platform;

namespace {
constexpr float kMostOfTheWidth = 0.95f;  // of the safe area, for the picture
}  // namespace

void tanitim::Start() {
    goster = 1;
    if (elemanlar) elemanlar->SetActive(false);
    if (!tanitimTexture || !dokunTexture) return;
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    const Rect safe = Screen::safeArea();
    // Both widths follow the screen's height; on a screen narrower than the picture (a 4:3
    // tablet) the two shrink together until the picture fits the safe area with a margin.
    Rect& picture = tanitimTexture->pixelInset;
    const float fit = std::min(1.0f, kMostOfTheWidth * safe.width / (h + h / 2.4f));
    picture.width = (h + h / 2.4f) * fit;
    picture.height = h / 1.2f * fit;
    picture.x = (w - picture.width) * 0.5f;
    picture.y = (h - picture.height) * 0.5f - 10.0f;
    Rect& touch = dokunTexture->pixelInset;
    touch.width = (h + h / 3.8f) * fit;
    touch.height = h / 1.2f * fit;
    touch.x = (w - picture.width) * 0.5f;
    touch.y = (h - picture.height) * 0.5f - 10.0f;
    // Where no room is left right of the touch area for the close button, the area ends at it.
    touch.width = std::min(touch.width, CloseButton().x - touch.x);
}

Rect tanitim::CloseButton() const {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    const Rect& picture = tanitimTexture->pixelInset;
    const Rect safe = Screen::safeArea();
    const float side = w * 0.125f;
    // Right of the touch area, so that a press meant to close never opens the store, and whole
    // inside the safe area.
    float x = (w + picture.width) * 0.5f + w / -10.0f;
    if (dokunTexture) x = std::max(x, dokunTexture->pixelInset.x + dokunTexture->pixelInset.width);
    x = std::min(x, safe.x + safe.width - side);
    return {x, (h - picture.height) * 0.5f - 10.0f, side, side};
}

void tanitim::Dismiss() {
    if (tanitimTexture) tanitimTexture->SetEnabled(false);
    if (dokunTexture) dokunTexture->SetEnabled(false);
    if (elemanlar) elemanlar->SetActive(true);
    goster = 2;
    gizle = 1;
}

void tanitim::Update() {
    // A preference that was never stored reads as 1, so touches are answered by default.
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
    GUI::SetBackgroundColor({0, 0, 0, 0});
    if (GUI::Button(CloseButton(), btnTexture)) Dismiss();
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
