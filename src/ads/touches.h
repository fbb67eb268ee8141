#pragma once
// Touch helpers of the advertising and promotion screens.
#include "platform/screen/screen_elements.h"

namespace ads {

// Android and iPhone: the platforms whose touches these screens answer.
bool IsTouchPlatform();
// The touches of this frame that began on `texture` (none when there is no texture).
int TouchesBeganOn(const platform::ScreenTexture* texture);

}  // namespace ads
