#pragma once
// The advertising backends, made by the service; a program names one (platform::Backends).
#include <memory>
#include <string_view>

#include "platform/ads/ads.h"

namespace platform {

// Ads drawn by the game itself from creatives in the content, loaded after a short delay.
std::unique_ptr<AdBackend> MakeHouseBackend(AdService& service);
// Loads that stay pending until a test settles them (AdService::CompleteLoad / FailLoad).
std::unique_ptr<AdBackend> MakeRecordingBackend(AdService& service);

// The backend of that name ("house", "recording"), as a script or a command line names it; null
// for any other name.
AdBackendFactory AdBackendNamed(std::string_view name);

}  // namespace platform
