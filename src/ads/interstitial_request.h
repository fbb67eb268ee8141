#pragma once
// Requests an interstitial when its scene starts, on the attempts that show one.
#include <cstdint>
#include <memory>

#include "platform/ads/ads.h"
#include "platform/core/object.h"

namespace ads {

class r_reklamiste : public platform::Component {
  public:
    // The interstitial requested last, kept across scenes for the score screen to show.
    static std::shared_ptr<platform::InterstitialAd> reklamObjesi;

    std::int32_t carp = 0;

    void Start() override;
    static void Describe(platform::ClassBuilder<r_reklamiste>& c);
};

}  // namespace ads
