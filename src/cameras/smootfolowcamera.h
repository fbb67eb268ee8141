#pragma once
// The chase camera of the level scenes; see DampedFollow.
#include "cameras/DampedFollow.h"

namespace cameras {

class smootfolowcamera : public DampedFollow {};

}  // namespace cameras
