#pragma once
// Touch helpers of the advertising and promotion screens.
#include "platform/screen/screen_elements.h"

namespace ads {

// Whether the game runs where these screens answer touches (Android and iPhone).
bool OnTouchPlatform();
// The touches of this frame that began on `texture` (none when there is no texture).
int TouchesBeganOn(const platform::ScreenTexture* texture);

}  // namespace ads
