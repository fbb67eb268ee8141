#include "ads/components.h"

#include "ads/BannerHost.h"
#include "ads/banergizle.h"
#include "ads/debe.h"
#include "ads/r_reklamgoster.h"
#include "ads/r_reklamiste.h"
#include "ads/reklam.h"
#include "ads/tanitim.h"
#include "platform/scene/registry.h"

namespace ads {

void RegisterComponents(platform::Registry& registry) {
    registry.Add<BannerHost>("BannerHost");
    registry.Add<banergizle>("banergizle");
    registry.Add<debe>("debe");
    registry.Add<r_reklamgoster>("r_reklamgoster");
    registry.Add<r_reklamiste>("r_reklamiste");
    registry.Add<reklam>("reklam");
    registry.Add<tanitim>("tanitim");
}

}  // namespace ads
