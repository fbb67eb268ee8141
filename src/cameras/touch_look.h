#pragma once
// Turns its object by dragging the first finger across the screen.
#include "platform/core/object.h"

namespace cameras {

class touchlook : public platform::Component {
  public:
    float sensitivityX = 5;  // degrees per pixel of drag, per second of frame time
    float sensitivityY = 5;
    bool invertX = false;
    bool invertY = false;

    void Update() override;
    static void Describe(platform::ClassBuilder<touchlook>& c);
};

}  // namespace cameras
