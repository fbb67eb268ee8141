/*
 * Hides the banner held by the referenced BannerHost, once.
 */
#include "ads/banner_hider.h"

#include "platform/core/registry.h"

namespace ads {

using namespace platform;

void banergizle::Start() {
    // The banner must exist by now: one created after this Start stays up.
    if (reklam && reklam->bannerView) reklam->bannerView->Hide();
}

void banergizle::Describe(platform::ClassBuilder<banergizle>& c) {
    c.field("reklam", &banergizle::reklam);
}

}  // namespace ads
