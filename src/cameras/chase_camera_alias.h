#pragma once
// The same chase camera as smootfolowcamera, under the name some scenes use.
#include "cameras/damped_follow.h"

namespace cameras {

class SmoothFollow2 : public DampedFollow {
  public:
    static void Describe(platform::ClassBuilder<SmoothFollow2>& c);
};

}  // namespace cameras
