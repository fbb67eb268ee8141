/*
 * Tells whether the platform takes touches and counts those that began on a texture in this frame.
 */
#include "ads/touches.h"

#include "platform/core/engine.h"

namespace ads {

using namespace platform;

bool OnTouchPlatform() {
    return IsTouchPlatform(Application::platform());
}

int TouchesBeganOn(const ScreenTexture* texture) {
    if (!texture) return 0;
    int n = 0;
    // Testing for Began counts a held finger once, not every frame.
    for (const Touch& t : Input::touches())
        if (t.phase == TouchPhase::Began && texture->HitTest(t.position)) ++n;
    return n;
}

}  // namespace ads
