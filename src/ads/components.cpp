/*
 * Enters the seven advertising components in the registry, each under a string equal to its class
 * name.
 */
#include "ads/components.h"

#include "ads/banner_hider.h"
#include "ads/banner_host.h"
#include "ads/interstitial_request.h"
#include "ads/interstitial_show.h"
#include "ads/promotion_feed.h"
#include "ads/promotion_screen.h"
#include "ads/promotion_tile.h"
#include "platform/core/registry.h"

namespace ads {

void RegisterComponents(platform::Registry& registry) {
    // Scene files refer to these strings, so a class can be renamed in code only if its string
    // stays.
    registry.Add<BannerHost>("BannerHost");
    registry.Add<banergizle>("banergizle");
    registry.Add<debe>("debe");
    registry.Add<r_reklamgoster>("r_reklamgoster");
    registry.Add<r_reklamiste>("r_reklamiste");
    registry.Add<reklam>("reklam");
    registry.Add<tanitim>("tanitim");
}

}  // namespace ads
