#pragma once
// The camera button: each tap on its screen texture moves to the next of three views. Views 1
// and 3 show the main camera following `target2` and `target1`; view 2 shows the second camera.
#include <cstdint>

#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace platform {
class Camera;
}

namespace cameras {

class camerakontrolondis : public platform::Component {
  public:
    platform::Ref<platform::Transform> target1;
    platform::Ref<platform::Transform> target2;
    platform::Ref<platform::GameObject> anacamera;
    platform::Ref<platform::Camera>
        anacam;  // its object carries a SmoothFollow3 (a GoalCamera is one)
    platform::Ref<platform::GameObject> oncamera;
    std::int32_t degertik = 0;  // at 0, 1 or 2 the next tap selects view 1, 2 or 3

    void Update() override;

  private:
    void Follow(const platform::Ref<platform::Transform>& target);

  public:
    static void Describe(platform::ClassBuilder<camerakontrolondis>& c);
};

}  // namespace cameras
