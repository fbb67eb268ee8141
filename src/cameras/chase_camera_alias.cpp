/*
 * Registers the same DampedFollow fields as smootfolowcamera, for a separate type.
 */
#include "cameras/chase_camera_alias.h"

namespace cameras {

void SmoothFollow2::Describe(platform::ClassBuilder<SmoothFollow2>& c) {
    DampedFollow::Describe(c);
}

}  // namespace cameras
