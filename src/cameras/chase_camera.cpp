/*
 * Passes smootfolowcamera's builder to the field table shared through DampedFollow.
 */
#include "cameras/chase_camera.h"

namespace cameras {

void smootfolowcamera::Describe(platform::ClassBuilder<smootfolowcamera>& c) {
    DampedFollow::Describe(c);
}

}  // namespace cameras
