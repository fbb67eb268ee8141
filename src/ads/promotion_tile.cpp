/*
 * Opens the promoted game's store page for touches that begin on the tile's own texture. StoreLink
 * is static because tanitim opens the same address without a tile.
 */
#include "ads/promotion_tile.h"

#include "platform/ads/ads.h"
#include "platform/core/facades.h"
#include "platform/core/registry.h"
#include "platform/screen/screen_elements.h"
#include "platform/screen/screen_presses.h"

namespace ads {

using namespace platform;

std::string reklam::StoreLink() {
    return "market://details?id=" + Ads::settings().promotedPackage;
}

void reklam::Awake() {
    if (auto* tile = GetComponent<ScreenTexture>()) tile->blocksTouches = true;
}

void reklam::Update() {
    if (!IsTouchPlatform(Application::platform())) return;
    auto* tile = GetComponent<ScreenTexture>();
    // Runs once per touch, so two fingers landing in one frame open the link twice.
    for (int n = TouchesBeganOn(tile); n > 0; --n) Application::OpenURL(StoreLink());
}

void reklam::Describe(platform::ClassBuilder<reklam>&) {}

}  // namespace ads
