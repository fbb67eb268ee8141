/*
 * Sizes the font once, at start, and drops the fraction: a screen 1000 pixels wide gives 27.5,
 * stored as 27.
 */
#include "menus/text_scaler.h"

#include "platform/core/facades.h"
#include "platform/core/registry.h"
#include "platform/screen/screen_elements.h"

namespace menus::textscale {

using namespace platform;

void yazicozunurluk::Start() {
    auto* text = GetComponent<ScreenText>();
    if (!text) return;
    const float W = static_cast<float>(Screen::width());
    const float H = static_cast<float>(Screen::height());
    // 22 points on a screen 800 pixels wide.
    text->fontSize = static_cast<std::int32_t>((W / 800.0f) * 22.0f);
    // The screen size cancels out: the label lands at x 0.5 and y 1 / 1.37, about 0.73, on every
    // screen.
    if (gameObject().name == "ResultLabel")
        transform().SetPosition({(W * 0.5f) / W, (H / 1.37f) / H, 0});
}

void yazicozunurluk::Describe(platform::ClassBuilder<yazicozunurluk>&) {}

}  // namespace menus::textscale
