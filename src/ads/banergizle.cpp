/*
 * Hides the banner held by the linked BannerHost at start, doing nothing when the link or the
 * banner is null.
 */
#include "ads/banergizle.h"

#include "platform/scene/registry.h"

namespace ads {

using namespace platform;

void banergizle::Start() {
    if (reklam && reklam->bannerView) reklam->bannerView->Hide();
}

namespace {
const Registration<banergizle> kRegistration("banergizle", [](auto& c) {
    c.field("reklam", &banergizle::reklam);
});
}  // namespace

}  // namespace ads
