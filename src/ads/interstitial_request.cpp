/*
 * Creates an interstitial at start on attempts 1, 2, 4 and 8 and begins loading it. The static
 * pointer hands it to r_reklamgoster, which waits for the load.
 */
#include "ads/interstitial_request.h"

#include "ads/attempt_counter.h"
#include "platform/core/registry.h"

namespace ads {

using namespace platform;

std::shared_ptr<InterstitialAd> r_reklamiste::reklamObjesi;

void r_reklamiste::Start() {
    carp = ReadAttemptCounter();
    // On attempt 3, for example, the pointer keeps whatever an earlier scene left there.
    if (!IsAdAttempt(carp)) return;
    reklamObjesi = Ads::CreateInterstitial(Ads::settings().interstitialUnitId);
    if (reklamObjesi) reklamObjesi->LoadAd(AdRequestBuilder().Build());
}

void r_reklamiste::Describe(platform::ClassBuilder<r_reklamiste>& c) {
    c.field("carp", &r_reklamiste::carp).shared("reklamObjesi", &r_reklamiste::reklamObjesi);
}

}  // namespace ads
