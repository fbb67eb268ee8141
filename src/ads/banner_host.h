#pragma once
// Puts the menu banner up when its scene starts: a smart banner at the bottom, its events
// written to the log. The banner goes with its scene: a way out of the menu that forgets to
// hide it must not leave it over the next screen's controls.
#include <memory>

#include "platform/ads/ads.h"
#include "platform/core/object.h"

namespace ads {

class BannerHost : public platform::Component {
  public:
    std::shared_ptr<platform::BannerView> bannerView;

    void Start() override;
    void OnDestroy() override;
    // The banner's request: test devices, keyword and targeting as the banner has always had.
    static platform::AdRequest BannerRequest();
    static void Describe(platform::ClassBuilder<BannerHost>& c);
};

}  // namespace ads
