#pragma once
// The chase camera of the level scenes; see DampedFollow.
#include "cameras/damped_follow.h"

namespace cameras {

class smootfolowcamera : public DampedFollow {
  public:
    static void Describe(platform::ClassBuilder<smootfolowcamera>& c);
};

}  // namespace cameras
