#pragma once
// Advances the time value "_EnvTimer" of its object's own material, which the material's
// shader uses to scroll or animate its surface.
#include "platform/core/object.h"

namespace objects {

class SetScrollSpeed : public platform::Component {
  public:
    bool flipDirection = false;  // run the time value backwards
    float speed = 0;             // per second of game time
    float timer = 0;

    void Update() override;
    static void Describe(platform::ClassBuilder<SetScrollSpeed>& c);
};

}  // namespace objects
