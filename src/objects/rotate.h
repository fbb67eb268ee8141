#pragma once
// Spins its object at a constant rate about its own axes, from a random starting turn, so that
// copies of one scenery object do not move in step.
#include "platform/core/object.h"
#include "platform/math/math.h"

namespace objects {

class Rotate : public platform::Component {
  public:
    platform::Vector3 speed{0, 0, 0};  // degrees per second about the object's x, y and z

    void Start() override;
    void Update() override;
    static void Describe(platform::ClassBuilder<Rotate>& c);
};

}  // namespace objects
