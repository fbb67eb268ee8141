/*
 * Passes SmoothFollow2's builder to the field table shared through DampedFollow.
 */
#include "cameras/SmoothFollow2.h"

namespace cameras {

void SmoothFollow2::Describe(platform::ClassBuilder<SmoothFollow2>& c) {
    DampedFollow::Describe(c);
}

}  // namespace cameras
