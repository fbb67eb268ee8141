#pragma once
// A directional light: it shines along its object's forward axis. The first enabled one lights
// the scene; without one, a default sun from above and in front does.
#include "platform/core/object.h"
#include "platform/math/math.h"

namespace platform {

class Light : public Component {
  public:
    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1;
    static void Describe(platform::ClassBuilder<Light>& c);
};

}  // namespace platform
