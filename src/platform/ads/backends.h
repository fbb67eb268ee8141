#pragma once
// The advertising backends, made by the service.
#include <memory>

#include "platform/ads/ads.h"

namespace platform {

// Ads drawn by the game itself from creatives in the content, loaded after a short delay.
std::unique_ptr<AdBackend> MakeHouseBackend(AdService& service);
// Loads that stay pending until a test settles them (AdService::CompleteLoad / FailLoad).
std::unique_ptr<AdBackend> MakeRecordingBackend(AdService& service);

}  // namespace platform
