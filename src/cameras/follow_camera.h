#pragma once
// Keeps the camera a fixed distance behind its target and eases its yaw and height toward the
// target's heading and height; looks at the target's origin. Another component may change
// `target` at any time.
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace cameras {

class SmoothFollow3 : public platform::Component {
  public:
    platform::Ref<platform::Transform> target;
    float distance = 10;  // behind the target, in the horizontal plane
    float height = 5;
    float heightDamping = 2;    // per second
    float rotationDamping = 3;  // per second

    void LateUpdate() override;
    static void Describe(platform::ClassBuilder<SmoothFollow3>& c);
};

}  // namespace cameras
